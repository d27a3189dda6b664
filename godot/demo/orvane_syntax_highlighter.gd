extends SyntaxHighlighter
## Colours a program for the register machine: the mnemonic that starts a line, register operands
## (`/3`) and integer literals (`-12`, `+7`). Anything else keeps the editor's font colour, so a
## misspelt mnemonic or a malformed operand stands out by looking plain.

const MNEMONICS: PackedStringArray = [
	"SET", "CLR", "MOV", "SWP", "ADD", "SUB", "MUL", "DIV",
	"SKIP", "JMP", "JMPTO", "EQL", "BIGR", "SMLR", "ZERO",
]

@export var mnemonic_color := Color("ff7085")
@export var register_color := Color("66e6ff")
@export var number_color := Color("a1ffe0")

var _register := RegEx.create_from_string("^/[0-9]+$")
var _number := RegEx.create_from_string("^[+-]?[0-9]+$")


func _get_line_syntax_highlighting(line: int) -> Dictionary:
	var text_edit := get_text_edit()
	var source := text_edit.get_line(line)
	var plain := text_edit.get_theme_color(&"font_color")
	var colors := {}
	# The machine ignores spaces and control characters around a line; inside it, only a space
	# separates words (a tab is part of the word it touches).
	var first := 0
	while first < source.length() and source.unicode_at(first) <= 32:
		first += 1
	var last := source.length()
	while last > first and source.unicode_at(last - 1) <= 32:
		last -= 1
	var column := first
	var is_first_word := true
	while column < last:
		if source[column] == " ":
			column += 1
			continue
		var end := source.find(" ", column)
		if end == -1 or end > last:
			end = last
		colors[column] = {"color": _color_of(source.substr(column, end - column), is_first_word, plain)}
		colors[end] = {"color": plain}
		is_first_word = false
		column = end
	return colors


func _color_of(word: String, is_first_word: bool, plain: Color) -> Color:
	if is_first_word and word.to_upper() in MNEMONICS:
		return mnemonic_color
	if _register.search(word) != null:
		return register_color
	if _number.search(word) != null:
		return number_color
	return plain
