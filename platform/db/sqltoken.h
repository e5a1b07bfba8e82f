#pragma once
// Internal to platform/db: SQL text split into tokens as SQLite splits it
// (names bare or quoted, string and blob literals, numbers, parameters,
// operators), with blanks and comments left out.
#include <cstddef>
#include <string>
#include <string_view>

namespace kavro::db {

struct SqlToken {
    enum class Kind {
        Word,     // a bare name or keyword
        Quoted,   // "name"
        Bracket,  // [name] or `name`
        String,   // 'text'
        Blob,     // x'hex'
        Number,
        Param,    // ?, ?1, :a, @a, $a
        Punct,    // an operator or punctuation, one or more characters
        Bad,      // unterminated quote or literal
        End,
    };
    Kind kind = Kind::End;
    std::string text;  // names and literals without their quotes; embedded quotes single
    std::size_t begin = 0, end = 0;

    bool isName() const { return kind == Kind::Word || kind == Kind::Quoted || kind == Kind::Bracket; }
    bool isPunct(std::string_view p) const { return kind == Kind::Punct && text == p; }
    // A bare word equal to `w` (lower case) without regard to ASCII case.
    bool isWord(std::string_view w) const;
};

class SqlLexer {
public:
    explicit SqlLexer(std::string_view sql) : s_(sql) {}
    SqlToken next();

private:
    void skipBlanks();
    SqlToken quoted(SqlToken t, char close);
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace kavro::db
