#pragma once
// Whole-file reads and writes by full path, and the scrambling of the player file.
//
// Scrambling: byte i of the output is byte i of the input XOR key[i % 3], i counted from 0 at
// every file, so the same function undoes itself and the output keeps the input's length. The
// three-byte key is the setting "file_scramble_key" and nothing else: files written by another
// installation can only be read with that installation's key, so a key of another length is an
// error the program reports at start (scrambleKeyFault), never silently replaced. Without a
// valid key nothing is scrambled, read or written (each refusal logged, never the key's value).
//
// Contents are byte strings of any length; a zero byte is an ordinary byte.
#include <optional>
#include <string>

class rwfile {
public:
    // "" when the setting holds a usable key; otherwise why not (naming the setting, never its value).
    static std::string scrambleKeyFault();

    // The scrambled (or unscrambled) content; "" without a valid key.
    static std::string encryptDecrypt(std::string content);

    // Replaces the file's content as a whole: the bytes go to a temporary file in the same
    // directory, flushed to disk, which is then renamed over the file, so a crash at any moment
    // leaves the old content or the new, never a torn or empty file. A failed write is logged,
    // leaves the previous file as it was, and returns false.
    static bool writeFile(const std::string& path, const std::string& content);
    // The same, scrambled; refused (false) without a valid key.
    static bool writeFileEncrypt(const std::string& path, const std::string& content);

    // The whole content, or "" when the file cannot be opened.
    static std::string readFile(const std::string& path);
    static std::string readFileEncrypt(const std::string& path);

    // The whole content; "" when nothing has the name; nothing when something has it but cannot
    // be read (permissions, an I/O error, a folder, no valid key to unscramble it), so callers
    // can keep such a file instead of taking it for missing and writing over it.
    static std::optional<std::string> readExisting(const std::string& path, bool encrypt);
};
