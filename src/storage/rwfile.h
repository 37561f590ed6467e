#pragma once
// Whole-file reads and writes by full path, and the scrambling of the player file.
//
// Scrambling: byte i of the output is byte i of the input XOR key[i % 3], i counted from 0 at
// every file, so the same function undoes itself and the output keeps the input's length. The
// three-byte key is the setting "file_scramble_key"; a key of any other length is logged (never
// its value) and the shipped default is used instead. Files written by another installation can
// only be read with that installation's key.
//
// Contents are byte strings of any length; a zero byte is an ordinary byte.
#include <string>

class rwfile {
public:
    static std::string encryptDecrypt(std::string content);

    // Replaces the file's content as a whole: the bytes go to a temporary file in the same
    // directory, flushed to disk, which is then renamed over the file, so a crash at any moment
    // leaves the old content or the new, never a torn or empty file. A failed write is logged,
    // leaves the previous file as it was, and returns false.
    static bool writeFile(const std::string& path, const std::string& content);
    static bool writeFileEncrypt(const std::string& path, const std::string& content);

    // The whole content, or "" when the file cannot be opened.
    static std::string readFile(const std::string& path);
    static std::string readFileEncrypt(const std::string& path);
};
