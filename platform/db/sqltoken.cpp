/*
 * Cuts SQL text into tokens one call at a time, so that schema checks can compare statements
 * regardless of layout. Each call of next() skips blanks and comments, picks a token kind from the
 * first character and leaves the position i_ just past the token. Literals and quoted names share
 * one reader, which turns a missing closing quote into a Bad token. Callers loop until End and
 * must handle Bad themselves.
 */
#include "platform/db/sqltoken.h"

namespace kavro::db {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdStart(char c) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative and fail the
    // comparison.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool isIdChar(char c) { return isIdStart(c) || isDigit(c) || c == '$'; }

}  // namespace

// Only the token's text is folded, so `w` must already be lower case. A quoted "check" is a name
// and never matches the keyword.
bool SqlToken::isWord(std::string_view w) const {
    if (kind != Kind::Word || text.size() != w.size()) return false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        if (c != w[i]) return false;
    }
    return true;
}

void SqlLexer::skipBlanks() {
    // Loops because blanks and comments can alternate; it ends when neither follows.
    for (;;) {
        while (i_ < s_.size() && isBlank(s_[i_])) ++i_;
        if (s_.substr(i_, 2) == "--") {
            while (i_ < s_.size() && s_[i_] != '\n') ++i_;
        } else if (s_.substr(i_, 2) == "/*") {
            const auto e = s_.find("*/", i_ + 2);
            i_ = e == std::string_view::npos ? s_.size() : e + 2;
        } else {
            return;
        }
    }
}

// Reads up to the closing quote `close`; a doubled closing quote stands for
// one (except in [brackets], which have no escape).
SqlToken SqlLexer::quoted(SqlToken t, char close) {
    ++i_;
    while (i_ < s_.size()) {
        if (s_[i_] == close) {
            // 'it''s' yields it's: the first quote of the pair is kept, both are passed.
            if (close != ']' && i_ + 1 < s_.size() && s_[i_ + 1] == close) {
                t.text += close;
                i_ += 2;
                continue;
            }
            ++i_;
            t.end = i_;
            return t;
        }
        t.text += s_[i_++];
    }
    t.kind = SqlToken::Kind::Bad;
    t.end = i_;
    return t;
}

SqlToken SqlLexer::next() {
    skipBlanks();
    SqlToken t;
    t.begin = i_;
    t.end = i_;
    // The default kind is End and i_ stays put, so further calls return End again.
    if (i_ >= s_.size()) return t;
    const char c = s_[i_];
    using K = SqlToken::Kind;
    switch (c) {
    case '"': t.kind = K::Quoted; return quoted(std::move(t), '"');
    case '\'': t.kind = K::String; return quoted(std::move(t), '\'');
    case '`': t.kind = K::Bracket; return quoted(std::move(t), '`');
    case '[': t.kind = K::Bracket; return quoted(std::move(t), ']');
    default: break;
    }
    if ((c == 'x' || c == 'X') && i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
        // Steps over the x, since quoted() expects i_ on the opening quote.
        ++i_;
        t.kind = K::Blob;
        return quoted(std::move(t), '\'');
    }
    if (isIdStart(c)) {
        t.kind = K::Word;
        while (i_ < s_.size() && isIdChar(s_[i_])) t.text += s_[i_++];
        t.end = i_;
        return t;
    }
    if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) {
        t.kind = K::Number;
        while (i_ < s_.size()) {
            const char d = s_[i_];
            // A sign continues 1e-5 as one number, but 0xE+1 splits into 0xE, + and 1.
            const bool exponentSign = (d == '+' || d == '-') && !t.text.empty() &&
                                      (t.text.back() == 'e' || t.text.back() == 'E') &&
                                      !(t.text.size() > 1 && (t.text[1] == 'x' || t.text[1] == 'X'));
            if (!(isIdChar(d) || d == '.' || exponentSign)) break;
            t.text += d;
            ++i_;
        }
        t.end = i_;
        return t;
    }
    if (c == '?' || c == ':' || c == '@' || c == '$') {
        t.kind = K::Param;
        t.text += c;
        ++i_;
        while (i_ < s_.size() && (isIdChar(s_[i_]) || (c != '?' && s_[i_] == ':'))) t.text += s_[i_++];
        t.end = i_;
        return t;
    }
    t.kind = K::Punct;
    // The first match wins, so "->>" must stand before "->".
    static constexpr std::string_view kLong[] = {"->>", "<=", ">=", "<>", "!=", "==", "||", "<<", ">>", "->"};
    for (std::string_view op : kLong) {
        if (s_.substr(i_, op.size()) == op) {
            t.text = std::string(op);
            i_ += op.size();
            t.end = i_;
            return t;
        }
    }
    t.text = std::string(1, c);
    ++i_;
    t.end = i_;
    return t;
}

}  // namespace kavro::db
