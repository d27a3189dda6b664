// The documentation record of one generated documentation unit (linked into this test alone, so
// that it is the first and only registration): its fields, and its bytes inflated by zlib itself.
#include <godot_cpp/godot.hpp>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

TEST(DocData, RecordIsAnEmptyZlibStream) {
    const godot::internal::DocData *record = godot::internal::get_registered_doc_data();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->hash, ORVANE_EXPECTED_DOC_HASH);
    EXPECT_EQ(record->uncompressed_size, 0);
    ASSERT_EQ(record->compressed_size, 8);
    const unsigned char expected[] = {0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(std::memcmp(record->data, expected, sizeof(expected)), 0);

    z_stream stream{};
    ASSERT_EQ(inflateInit(&stream), Z_OK);
    std::vector<unsigned char> input(record->data, record->data + record->compressed_size);
    unsigned char output[16];
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output;
    stream.avail_out = sizeof(output);
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);  // complete, checksum verified
    EXPECT_EQ(stream.total_out, 0u);
    EXPECT_EQ(stream.avail_in, 0u);  // nothing after the stream
    inflateEnd(&stream);
}

}  // namespace
