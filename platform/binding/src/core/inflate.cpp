// A small zlib/deflate decoder (RFC 1950 and RFC 1951) for the library's documentation data. It
// checks every bound: a damaged stream is refused, never read or written out of range.
#include <godot_cpp/godot.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace godot {
namespace internal {

namespace {

// Unpacks a zlib stream whose unpacked size is known beforehand. inflate_zlib checks the header,
// then reads block after block, each handled by stored_block, fixed_block or dynamic_block; the
// latter two build Huffman tables and leave the decoding to codes. All of them share one Inflater,
// which holds the read position, the leftover bits, the output and a failed flag. The flag is
// never reset, so several reads may be made before it is tested. The output reaches the caller
// only after its size and checksum match.
constexpr int MAX_BITS = 15;

// A canonical code without stored code words: count[n] is the number of symbols with n-bit codes,
// and symbol lists the symbols by code length, then by value. decode works out the codes from
// these two.
struct Huffman {
    std::array<uint16_t, MAX_BITS + 1> count{};
    std::array<uint16_t, 320> symbol{};
};

class Inflater {
    const unsigned char *input;
    size_t input_size;
    size_t position = 0;
    // Bits fetched but not yet used, lowest first; fewer than eight remain after each successful
    // call to bits.
    uint32_t bit_buffer = 0;
    int bit_count = 0;
    size_t limit;

public:
    std::vector<unsigned char> output;
    bool failed = false;

    Inflater(const unsigned char *p_input, size_t p_size, size_t p_limit)
        : input(p_input), input_size(p_size), limit(p_limit) {}

    // Counts a partly used last byte as a whole one, which is where the checksum search has to
    // start.
    size_t consumed() const { return position; }

    // Takes bits from the low end of each byte. With an empty buffer and the byte 0xB5, bits(3)
    // returns 5 and keeps 0x16 with five bits left. bits(0) reads nothing and returns 0, which the
    // tables' zero extra bits rely on.
    uint32_t bits(int p_need) {
        uint32_t value = bit_buffer;
        while (bit_count < p_need) {
            if (position >= input_size) {
                failed = true;
                return 0;
            }
            value |= static_cast<uint32_t>(input[position++]) << bit_count;
            bit_count += 8;
        }
        bit_buffer = value >> p_need;
        bit_count -= p_need;
        return value & ((uint32_t(1) << p_need) - 1);
    }

    // Drops the rest of the current byte. No whole byte is lost, since bits never fetches further
    // ahead than it needs.
    void align() {
        bit_buffer = 0;
        bit_count = 0;
    }

    uint8_t read_byte() {
        if (position >= input_size) {
            failed = true;
            return 0;
        }
        return input[position++];
    }

    // The limit is the expected size, so a small stream cannot swell the output beyond it.
    bool put(unsigned char p_byte) {
        if (output.size() >= limit) {
            failed = true;
            return false;
        }
        output.push_back(p_byte);
        return true;
    }

    // Adds one bit at a time; first is the lowest code of the current length and index the place
    // of its symbol. With one 1-bit and two 2-bit codes, the bits 1, 1 miss at length 1 (1 - 1 is
    // not below 0), then give code 3 and first 2 at length 2, so symbol[1 + 1] is returned.
    int decode(const Huffman &p_huffman) {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= MAX_BITS; length++) {
            code |= static_cast<int>(bits(1));
            if (failed) {
                return -1;
            }
            const int count = p_huffman.count[static_cast<size_t>(length)];
            if (code - count < first) {
                return p_huffman.symbol[static_cast<size_t>(index + (code - first))];
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        // Fifteen bits matched no code, which happens when the code set is incomplete.
        failed = true;
        return -1;
    }
};

// Builds a canonical code from code lengths; false for an over-subscribed set.
bool build(Huffman &r_huffman, const uint8_t *p_lengths, int p_count) {
    r_huffman.count.fill(0);
    for (int symbol = 0; symbol < p_count; symbol++) {
        r_huffman.count[p_lengths[symbol]]++;
    }
    // Codes still free at each length. Three 1-bit codes give 2 - 3 = -1 and are refused. A
    // positive rest is accepted, as the fixed distance code uses only 30 of its 32 codes.
    int left = 1;
    for (int length = 1; length <= MAX_BITS; length++) {
        left <<= 1;
        left -= r_huffman.count[static_cast<size_t>(length)];
        if (left < 0) {
            return false;
        }
    }
    // Where each length's symbols start. Lengths 2, 1, 0, 2 give offsets 0 for one bit and 1 for
    // two bits, so symbol becomes 1, 0, 3; the unused symbol 2 is left out.
    std::array<uint16_t, MAX_BITS + 1> offsets{};
    for (int length = 1; length < MAX_BITS; length++) {
        offsets[static_cast<size_t>(length + 1)] = static_cast<uint16_t>(
            offsets[static_cast<size_t>(length)] + r_huffman.count[static_cast<size_t>(length)]);
    }
    for (int symbol = 0; symbol < p_count; symbol++) {
        if (p_lengths[symbol] != 0) {
            r_huffman.symbol[offsets[p_lengths[symbol]]++] = static_cast<uint16_t>(symbol);
        }
    }
    return true;
}

// Indexed by symbol - 257. Symbol 265 is index 8: base 11 plus one extra bit, a length of 11 or
// 12.
constexpr uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DISTANCE_BASE[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Decodes literals and copies until symbol 256 ends the block, the only way to return true.
bool codes(Inflater &p_in, const Huffman &p_lengths, const Huffman &p_distances) {
    for (;;) {
        int symbol = p_in.decode(p_lengths);
        if (symbol < 0) {
            return false;
        }
        if (symbol < 256) {
            if (!p_in.put(static_cast<unsigned char>(symbol))) {
                return false;
            }
            continue;
        }
        if (symbol == 256) {
            return true;
        }
        symbol -= 257;
        // The fixed code can yield symbols 286 and 287, which lie past the end of the length
        // tables.
        if (symbol >= 29) {
            return false;
        }
        const size_t length = LENGTH_BASE[symbol] + p_in.bits(LENGTH_EXTRA[symbol]);
        const int distance_symbol = p_in.decode(p_distances);
        if (distance_symbol < 0 || distance_symbol >= 30) {
            return false;
        }
        const size_t distance =
            DISTANCE_BASE[distance_symbol] + p_in.bits(DISTANCE_EXTRA[distance_symbol]);
        // A failed read returns 0 bits, so this one test covers both extra-bit reads; it also
        // refuses a copy from before the start of the output.
        if (p_in.failed || distance > p_in.output.size()) {
            return false;
        }
        // Copied byte by byte because source and target may overlap: after "ab", distance 2 and
        // length 5 append "ababa", reading bytes this same loop wrote.
        for (size_t i = 0; i < length; i++) {
            if (!p_in.put(p_in.output[p_in.output.size() - distance])) {
                return false;
            }
        }
    }
}

bool fixed_block(Inflater &p_in) {
    static Huffman lengths;
    static Huffman distances;
    static bool built = false;
    if (!built) {
        uint8_t code_lengths[288 + 30];
        int symbol = 0;
        for (; symbol < 144; symbol++)
            code_lengths[symbol] = 8;
        for (; symbol < 256; symbol++)
            code_lengths[symbol] = 9;
        for (; symbol < 280; symbol++)
            code_lengths[symbol] = 7;
        for (; symbol < 288; symbol++)
            code_lengths[symbol] = 8;
        build(lengths, code_lengths, 288);
        for (symbol = 0; symbol < 30; symbol++)
            code_lengths[symbol] = 5;
        build(distances, code_lengths, 30);
        built = true;
    }
    return codes(p_in, lengths, distances);
}

bool dynamic_block(Inflater &p_in) {
    // The code-length lengths arrive in this order; those the stream leaves out stay zero.
    static constexpr uint8_t ORDER[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
    const int length_count = static_cast<int>(p_in.bits(5)) + 257;
    const int distance_count = static_cast<int>(p_in.bits(5)) + 1;
    const int code_count = static_cast<int>(p_in.bits(4)) + 4;
    if (p_in.failed || length_count > 286 || distance_count > 30) {
        return false;
    }
    // Used twice: first for the 19 code-length lengths, then, once code_code is built from them,
    // overwritten with the real code lengths.
    uint8_t code_lengths[286 + 30] = {};
    for (int i = 0; i < code_count; i++) {
        code_lengths[ORDER[i]] = static_cast<uint8_t>(p_in.bits(3));
    }
    Huffman code_code;
    if (p_in.failed || !build(code_code, code_lengths, 19)) {
        return false;
    }
    int index = 0;
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them but not past the end.
    while (index < length_count + distance_count) {
        const int symbol = p_in.decode(code_code);
        if (symbol < 0) {
            return false;
        }
        if (symbol < 16) {
            code_lengths[index++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        int repeat = 0;
        // 16 repeats the previous length 3 to 6 times and so needs one before it; 17 writes 3 to
        // 10 zeros and 18 writes 11 to 138.
        if (symbol == 16) {
            if (index == 0) {
                return false;
            }
            repeated = code_lengths[index - 1];
            repeat = 3 + static_cast<int>(p_in.bits(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(p_in.bits(3));
        } else {
            repeat = 11 + static_cast<int>(p_in.bits(7));
        }
        if (p_in.failed || index + repeat > length_count + distance_count) {
            return false;
        }
        while (repeat-- > 0) {
            code_lengths[index++] = repeated;
        }
    }
    if (code_lengths[256] == 0) {
        return false;  // no end-of-block code
    }
    Huffman lengths;
    Huffman distances;
    if (!build(lengths, code_lengths, length_count) ||
        !build(distances, code_lengths + length_count, distance_count)) {
        return false;
    }
    return codes(p_in, lengths, distances);
}

// The length is followed by its complement: 0x0005 must come with 0xfffa, or the block is refused.
bool stored_block(Inflater &p_in) {
    p_in.align();
    const uint32_t low = p_in.read_byte();
    const uint32_t high = p_in.read_byte();
    const uint32_t nlow = p_in.read_byte();
    const uint32_t nhigh = p_in.read_byte();
    const uint32_t length = low | (high << 8);
    if (p_in.failed || (length ^ 0xffffu) != (nlow | (nhigh << 8))) {
        return false;
    }
    for (uint32_t i = 0; i < length; i++) {
        const uint8_t byte = p_in.read_byte();
        if (p_in.failed || !p_in.put(byte)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Succeeds only if the stream yields exactly p_expected_size bytes; on false r_out is empty.
bool inflate_zlib(const unsigned char *p_data, size_t p_size, size_t p_expected_size,
                  std::vector<unsigned char> &r_out) {
    r_out.clear();
    if (p_data == nullptr || p_size < 6) {
        return false;
    }
    const uint32_t cmf = p_data[0];
    const uint32_t flg = p_data[1];
    if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20) != 0) {
        return false;  // not deflate, window too large, bad check bits, or a preset dictionary
    }
    Inflater in(p_data + 2, p_size - 2, p_expected_size);
    bool last = false;
    while (!last) {
        last = in.bits(1) != 0;
        const uint32_t type = in.bits(2);
        if (in.failed) {
            return false;
        }
        bool ok = false;
        // Type 3 matches no branch, leaves ok false and is refused.
        if (type == 0) {
            ok = stored_block(in);
        } else if (type == 1) {
            ok = fixed_block(in);
        } else if (type == 2) {
            ok = dynamic_block(in);
        }
        if (!ok || in.failed) {
            return false;
        }
    }
    // The 2 makes up for the header bytes that the Inflater did not see. It stops at or before the
    // end of the data, so the subtraction below cannot wrap.
    const size_t trailer = 2 + in.consumed();
    if (p_size - trailer < 4 || in.output.size() != p_expected_size) {
        return false;
    }
    // Adler-32, reduced at each step so the sums cannot overflow. The single byte 97 gives a = 98
    // and b = 98, so 0x00620062.
    uint32_t a = 1;
    uint32_t b = 0;
    for (unsigned char byte : in.output) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    const uint32_t expected = (static_cast<uint32_t>(p_data[trailer]) << 24) |
                              (static_cast<uint32_t>(p_data[trailer + 1]) << 16) |
                              (static_cast<uint32_t>(p_data[trailer + 2]) << 8) |
                              static_cast<uint32_t>(p_data[trailer + 3]);
    if (((b << 16) | a) != expected) {
        return false;
    }
    r_out = std::move(in.output);
    return true;
}

}  // namespace internal
}  // namespace godot
