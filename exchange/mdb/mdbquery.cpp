/*
 * Decides whether a stored Access query, given as its definition rows, is a plain SELECT over one
 * table, and runs such a query over a table held in memory. ParseSimpleSelect turns the rows into
 * an MdbSimpleSelect or gives nothing; RunSimpleSelect parses its expressions into Node trees,
 * with names resolved to column indexes, then filters, sorts and projects the rows. What the small
 * grammar or the evaluator can't handle throws Unsupported, which both functions catch, so a query
 * is refused whole rather than answered in part. Conditions use three-valued logic, with Null as
 * unknown.
 */
#include "exchange/mdb/mdbquery.h"

#include <algorithm>
#include <compare>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace kavro::exchange::mdb {

namespace mdbquery_detail {

// MSysQueries attributes.
enum : int {
    kType = 1,
    kParameter = 2,
    kFlags = 3,
    kRemoteDb = 4,
    kTable = 5,
    kColumn = 6,
    kJoin = 7,
    kWhere = 8,
    kGroupBy = 9,
    kHaving = 10,
    kOrderBy = 11,
};
// Flags of attribute 3.
constexpr int kSelectStar = 0x01;
// This bit and the three after it drop or limit rows, which RunSimpleSelect has no step for, so
// ParseSimpleSelect refuses a query that sets one of them. Flags of 0x03 are refused, although the
// star bit alone would pass.
constexpr int kDistinct = 0x02;
constexpr int kDistinctRow = 0x08;
constexpr int kTop = 0x10;
constexpr int kPercent = 0x20;

// Carries the reason for a refusal out of the tokenizer, parser and evaluator. RunSimpleSelect
// hands the text to its caller as the error; ParseSimpleSelect drops it and returns nothing.
struct Unsupported : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A letter's small form: ASCII, Latin-1 and Latin Extended-A (the Polish
// letters among them).
char32_t FoldLetter(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    // These capitals lie 0x20 below their small forms. 0xD7 is the multiplication sign, not a
    // letter, and must stay as it is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // In these ranges the capital has the even code and its small form the next odd one, so
    // setting the low bit folds it: Ą 0x104 becomes 0x105, and ą is unchanged.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    // Here the pairing is the other way round, odd capital and even small form: Ł 0x141 becomes
    // 0x142.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    return c;
}

// UTF-8 text as code points, letters folded to their small forms.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence. A byte that can't lead one counts as a
        // character of its own, so malformed text still yields something to compare.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        // Each further byte adds its low six bits: Ł is C5 81, the lead leaves 5, and 5 * 64 + 1
        // is 0x141. The test on i + k keeps a sequence cut off at the end of the text from reading
        // past it.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(FoldLetter(cp));
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Texts compare without regard to the case of letters.
int CompareText(const std::string& a, const std::string& b) {
    const std::vector<char32_t> x = CodePoints(a), y = CodePoints(b);
    // The order is that of the folded code points, not of a language's alphabet, so ł comes after
    // z.
    const auto c = std::lexicographical_compare_three_way(x.begin(), x.end(), y.begin(), y.end());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool SameName(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

// Reads the whole text as a number, spaces at either end aside. Empty text, trailing characters
// and infinite or NaN results give false; out may have been overwritten even then, so callers must
// use it only on true.
bool ToNumber(const std::string& s, double& out) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    if (b == e) return false;
    const std::string t = s.substr(b, e - b);
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size() && std::isfinite(out);
}

// ---- tokens ----

struct Token {
    enum Kind { Name, Text, Number, Symbol, End } kind = End;
    std::string text;
    // Set for [Name]. Such a token is never taken for a keyword, so a column called Not or Like
    // can still be reached.
    bool bracketed = false;
};

// Splits an expression into tokens and throws Unsupported on a character outside the grammar, such
// as + or !, so those operators are refused before parsing starts.
std::vector<Token> Tokenize(const std::string& s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '[') {
            const std::size_t close = s.find(']', i + 1);
            if (close == std::string::npos) throw Unsupported("unclosed bracket");
            out.push_back({Token::Name, s.substr(i + 1, close - i - 1), true});
            i = close + 1;
        } else if (c == '"' || c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            while (true) {
                if (j >= s.size()) throw Unsupported("unclosed text");
                if (s[j] == c) {
                    // A doubled quote stands for one quote inside the text: "a""b" becomes a"b.
                    // The other kind of quote needs no doubling.
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            out.push_back({Token::Text, text});
            i = j + 1;
        } else if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
            std::size_t j = i;
            while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.')) ++j;
            // The exponent is taken only when a digit follows it, after an optional sign. 2e5 is
            // one number, while 2e gives the number 2 and then the name e. Something like 1.2.3
            // passes here as one token and is refused by ToNumber in primary().
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
                    j = k;
                    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
                }
            }
            out.push_back({Token::Number, s.substr(i, j - i)});
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            // Bytes from 0x80 up count as letters, which keeps a UTF-8 name such as Łąka in one
            // piece.
            std::size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                                    static_cast<unsigned char>(s[j]) >= 0x80))
                ++j;
            out.push_back({Token::Name, s.substr(i, j - i)});
            i = j;
        } else if ((c == '<' || c == '>') && i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) {
            // Tested before the single characters, since <= split into < and = would not parse as
            // one comparison.
            out.push_back({Token::Symbol, s.substr(i, 2)});
            i += 2;
        } else if (std::string_view("=<>(),.*-").find(c) != std::string_view::npos) {
            out.push_back({Token::Symbol, std::string(1, c)});
            ++i;
        } else {
            throw Unsupported(std::string("operator ") + c);
        }
    }
    // The closing End token lets the parser look at the current token without a bounds check.
    out.push_back({Token::End, {}});
    return out;
}

// ---- expressions ----

struct Value {
    enum Kind { Null, Number, Text, Logical } kind = Null;
    double number = 0;  // also a logical: -1 true, 0 false
    std::string text;
    static Value Bool(bool b) { return {Logical, b ? -1.0 : 0.0, {}}; }
};

// One step of a parsed expression. args[0] is the left or only operand; for In the list follows
// from args[1]. column indexes the table's fields, op is set for Compare, and negated serves Is
// Not Null, Not Like and Not In, while a leading Not gets a node of its own.
struct Node {
    enum Kind { Literal, Column, Compare, And, Or, Not, IsNull, Like, In } kind = Literal;
    Value literal;
    std::size_t column = 0;
    std::string op;
    bool negated = false;
    std::vector<std::unique_ptr<Node>> args;
};
using NodePtr = std::unique_ptr<Node>;

// Resolves a column name to its index, regardless of case; with duplicate names the first field
// wins. A qualifier must be the query's table or its alias. It holds references, so the query and
// the fields must outlive it.
struct Names {
    const MdbSimpleSelect& query;
    const std::vector<MdbField>& fields;
    std::size_t find(const std::string& qualifier, const std::string& name) const {
        if (!qualifier.empty() && !SameName(qualifier, query.Table) &&
            !(!query.Alias.empty() && SameName(qualifier, query.Alias)))
            throw Unsupported("table " + qualifier);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (SameName(fields[i].Name, name)) return i;
        throw Unsupported("column " + name);
    }
};

// Recursive descent over the tokens, loosest binding first: Or, And, Not, comparison, operand. The
// constructor already tokenizes and can throw, so building a Parser belongs inside the try block
// too. names may be null when only plainColumn() is called.
class Parser {
public:
    Parser(const std::string& text, const Names* names) : t_(Tokenize(text)), names_(names) {}

    NodePtr whole() {
        NodePtr n = orExpr();
        // Leftover tokens mean a construct the grammar lacks. In "x Between 1 And 5" parsing stops
        // after x, and the query is refused rather than filtered by x alone.
        if (peek().kind != Token::End) throw Unsupported("trailing " + peek().text);
        return n;
    }

    // A column reference and nothing else: "[T].[c]", "T.c", "(c)"; `star`
    // set for "*" and "T.*".
    bool plainColumn(std::string& qualifier, std::string& name, bool& star) {
        int parens = 0;
        while (symbol("(")) ++parens;
        star = false;
        qualifier.clear();
        name.clear();
        if (symbol("*")) {
            star = true;
        } else {
            if (peek().kind != Token::Name) return false;
            name = next().text;
            if (symbol(".")) {
                qualifier = name;
                if (symbol("*")) star = true;
                else if (peek().kind == Token::Name) name = next().text;
                else return false;
            }
        }
        while (parens > 0 && symbol(")")) --parens;
        // The parentheses must balance and nothing may follow, so "((c)" and "A.B.c" both give
        // false.
        return parens == 0 && peek().kind == Token::End;
    }

private:
    const Token& peek() const { return t_[at_]; }
    // Never steps beyond the End token, so peek() stays valid however often this is called.
    const Token& next() { return t_[at_ < t_.size() - 1 ? at_++ : at_]; }
    bool symbol(const char* s) {
        if (peek().kind == Token::Symbol && peek().text == s) {
            ++at_;
            return true;
        }
        return false;
    }
    bool keyword(const char* k) {
        if (peek().kind == Token::Name && !peek().bracketed && SameName(peek().text, k)) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(const char* s) {
        if (!symbol(s)) throw Unsupported(std::string("expected ") + s);
    }
    static NodePtr make(Node::Kind k) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }

    NodePtr orExpr() {
        NodePtr left = andExpr();
        // Looping rather than recursing makes the chain group to the left. Operands come from
        // andExpr(), so "a Or b And c" becomes a Or (b And c).
        while (keyword("Or")) {
            NodePtr n = make(Node::Or);
            n->args.push_back(std::move(left));
            n->args.push_back(andExpr());
            left = std::move(n);
        }
        return left;
    }
    NodePtr andExpr() {
        NodePtr left = notExpr();
        while (keyword("And")) {
            NodePtr n = make(Node::And);
            n->args.push_back(std::move(left));
            n->args.push_back(notExpr());
            left = std::move(n);
        }
        return left;
    }
    // Counts nesting for as long as it lives and refuses input that would recurse too far down the
    // stack. A pair of parentheses costs two levels, one in notExpr() and one in primary(), so 99
    // pairs around a simple operand pass and 100 are refused.
    struct Deeper {
        explicit Deeper(int& d) : d_(d) {
            if (++d_ > 200) throw Unsupported("nested too deep");
        }
        ~Deeper() { --d_; }
        int& d_;
    };

    // Not binds looser than a comparison: "Not x = 1" negates the whole comparison, not x.
    NodePtr notExpr() {
        const Deeper deeper(depth_);
        if (keyword("Not")) {
            NodePtr n = make(Node::Not);
            n->args.push_back(notExpr());
            return n;
        }
        return comparison();
    }
    // Takes at most one operator, so "a = b = c" leaves tokens over and whole() refuses it. An
    // operand without an operator is returned as it is, which lets a logical column stand as a
    // condition.
    NodePtr comparison() {
        NodePtr left = primary();
        for (const char* op : {"=", "<>", "<=", ">=", "<", ">"})
            if (symbol(op)) {
                NodePtr n = make(Node::Compare);
                n->op = op;
                n->args.push_back(std::move(left));
                n->args.push_back(primary());
                return n;
            }
        if (keyword("Is")) {
            NodePtr n = make(Node::IsNull);
            n->negated = keyword("Not");
            if (!keyword("Null")) throw Unsupported("Is without Null");
            n->args.push_back(std::move(left));
            return n;
        }
        // Read ahead of Like and In because both share it; a Not followed by neither is an error,
        // checked below.
        const bool negated = keyword("Not");
        if (keyword("Like")) {
            NodePtr n = make(Node::Like);
            n->negated = negated;
            n->args.push_back(std::move(left));
            n->args.push_back(primary());
            return n;
        }
        if (keyword("In")) {
            NodePtr n = make(Node::In);
            n->negated = negated;
            n->args.push_back(std::move(left));
            expect("(");
            // At least one item is needed, since primary() throws on the closing parenthesis of an
            // empty list.
            do n->args.push_back(primary());
            while (symbol(","));
            expect(")");
            return n;
        }
        if (negated) throw Unsupported("Not without Like or In");
        return left;
    }
    NodePtr primary() {
        const Deeper deeper(depth_);
        if (symbol("(")) {
            NodePtr n = orExpr();
            expect(")");
            return n;
        }
        const Token& t = peek();
        if (t.kind == Token::Symbol && t.text == "-") {
            ++at_;
            // Minus is a sign on a number literal only; -x, --1 and subtraction are refused.
            if (peek().kind != Token::Number) throw Unsupported("minus");
            NodePtr n = primary();
            n->literal.number = -n->literal.number;
            return n;
        }
        if (t.kind == Token::Number) {
            NodePtr n = make(Node::Literal);
            if (!ToNumber(next().text, n->literal.number)) throw Unsupported("number");
            n->literal.kind = Value::Number;
            return n;
        }
        if (t.kind == Token::Text) {
            NodePtr n = make(Node::Literal);
            n->literal.kind = Value::Text;
            n->literal.text = next().text;
            return n;
        }
        if (t.kind == Token::Name) {
            if (!t.bracketed) {
                // An operator word where an operand belongs is a syntax error, not a column. Only
                // the bracketed form may name such a column.
                for (const char* k : {"And", "Or", "Not", "Is", "In", "Like"})
                    if (SameName(t.text, k)) throw Unsupported(k);
                if (keyword("True")) return literal(Value::Bool(true));
                if (keyword("False")) return literal(Value::Bool(false));
                if (keyword("Null")) return literal(Value{});
            }
            std::string qualifier, name = next().text;
            if (symbol(".")) {
                if (peek().kind != Token::Name) throw Unsupported("qualified name");
                qualifier = name;
                name = next().text;
            }
            // A call, a form's control ([Forms]![f]![c]) and the like.
            if (peek().kind == Token::Symbol && peek().text == "(") throw Unsupported("function " + name);
            NodePtr n = make(Node::Column);
            // Without names the column stays 0, so a tree parsed that way must not be evaluated.
            if (names_) n->column = names_->find(qualifier, name);
            return n;
        }
        throw Unsupported("unexpected " + t.text);
    }
    static NodePtr literal(Value v) {
        NodePtr n = make(Node::Literal);
        n->literal = std::move(v);
        return n;
    }

    std::vector<Token> t_;
    const Names* names_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

using Row = std::vector<std::optional<std::string>>;

// Turns a stored cell into a typed value. Logical cells are true for "T" and false otherwise. A
// number cell that doesn't read as a number stays text instead of becoming Null.
Value ColumnValue(const MdbField& f, const std::optional<std::string>& v) {
    if (!v) return {};
    if (f.Type == MdbField::Kind::Logical) return Value::Bool(*v == "T");
    if (f.Type == MdbField::Kind::Number) {
        Value out{Value::Number, 0, {}};
        if (ToNumber(*v, out.number)) return out;
    }
    return {Value::Text, 0, *v};
}

// Truth of a value: none for Null.
std::optional<bool> Truth(const Value& v) {
    switch (v.kind) {
    case Value::Null: return std::nullopt;
    case Value::Number:
    case Value::Logical: return v.number != 0;
    case Value::Text: {
        double d = 0;
        // Text counts as a condition only if it reads as a number, "0" being false and "12" true.
        // Other text refuses the whole query, not just this row.
        if (ToNumber(v.text, d)) return d != 0;
        throw Unsupported("text as a condition");
    }
    }
    return std::nullopt;
}

Value FromTruth(std::optional<bool> t) { return t ? Value::Bool(*t) : Value{}; }

// -1, 0, 1; none when either is Null.
std::optional<int> Compare(const Value& a, const Value& b) {
    if (a.kind == Value::Null || b.kind == Value::Null) return std::nullopt;
    // Logicals count as numbers here, so a logical column can be compared with True, -1 or 0
    // alike.
    const bool an = a.kind != Value::Text, bn = b.kind != Value::Text;
    double x = a.number, y = b.number;
    if (an != bn) {
        // A number against a text: the text read as a number.
        if (!ToNumber(an ? b.text : a.text, an ? y : x)) throw Unsupported("text against a number");
    } else if (!an) {
        return CompareText(a.text, b.text);
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

// Gives Like a text to match for values that aren't text: 2.5 becomes "2.5" and a true logical
// "-1". Null must be dealt with before the call, as it would come out as "0".
std::string AsText(const Value& v) {
    if (v.kind == Value::Text) return v.text;
    if (v.kind == Value::Logical) return v.number != 0 ? "-1" : "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v.number);
    return buf;
}

// One pattern item at p[pi] against c; `len` its length in the pattern.
bool MatchOne(const std::vector<char32_t>& p, std::size_t pi, char32_t c, std::size_t& len) {
    len = 1;
    if (p[pi] == '?') return true;
    if (p[pi] == '#') return c >= '0' && c <= '9';
    if (p[pi] != '[') return p[pi] == c;
    std::size_t e = pi + 1;
    while (e < p.size() && p[e] != ']') ++e;
    if (e >= p.size()) throw Unsupported("unclosed set in a pattern");
    // The length covers both brackets, so [a-c] advances the pattern by five items.
    len = e - pi + 1;
    std::size_t k = pi + 1;
    const bool complement = k < e && p[k] == '!';
    if (complement) ++k;
    bool in = false;
    for (; k < e; ++k) {
        // A hyphen makes a range only with a character on both sides of it inside the set; in [a-]
        // it is an ordinary member. Both ends were folded by CodePoints, so [A-C] matches b.
        if (k + 2 < e && p[k + 1] == '-') {
            in = in || (c >= p[k] && c <= p[k + 2]);
            k += 2;
        } else {
            in = in || c == p[k];
        }
    }
    return in != complement;
}

// Access's Like: * any run, ? one character, # one digit, [..] a set
// ([!..] its complement, a-z a range); letters in either case.
bool Like(const std::vector<char32_t>& s, const std::vector<char32_t>& p) {
    // Both sides must come folded from CodePoints. star is the pattern position after the last
    // asterisk met, and from is where the text that follows its run is currently tried.
    std::size_t si = 0, pi = 0, star = std::string::npos, from = 0, len = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = ++pi;
            from = si;
        } else if (pi < p.size() && MatchOne(p, pi, s[si], len)) {
            ++si;
            pi += len;
        } else if (star != std::string::npos) {
            // On a mismatch the last asterisk takes one more character and matching resumes after
            // it. For "abcb" against "*b" the first b matches too early, so the run grows until
            // the final b fits. Earlier asterisks need no retry, as their shortest run leaves the
            // most text for the rest.
            pi = star;
            si = ++from;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// Computes a node's value for one row, which must have a value for each field because columns are
// indexed unchecked. And and Or evaluate both sides, so an unsupported comparison on the right
// refuses the query even where the left side settles the result.
Value Eval(const Node& n, const std::vector<MdbField>& fields, const Row& row) {
    switch (n.kind) {
    case Node::Literal: return n.literal;
    case Node::Column: return ColumnValue(fields[n.column], row[n.column]);
    case Node::Compare: {
        const std::optional<int> c = Compare(Eval(*n.args[0], fields, row), Eval(*n.args[1], fields, row));
        if (!c) return {};
        const std::string& op = n.op;
        return Value::Bool(op == "=" ? *c == 0 : op == "<>" ? *c != 0 : op == "<" ? *c < 0 : op == ">" ? *c > 0
                                                                       : op == "<=" ? *c <= 0 : *c >= 0);
    }
    case Node::And: {
        const std::optional<bool> a = Truth(Eval(*n.args[0], fields, row)), b = Truth(Eval(*n.args[1], fields, row));
        // False wins over unknown: Null And False is False, while Null And True stays Null. An
        // empty optional equals neither true nor false, so these tests are exact. Or mirrors this
        // with True.
        if (a == false || b == false) return Value::Bool(false);
        return a && b ? Value::Bool(true) : Value{};
    }
    case Node::Or: {
        const std::optional<bool> a = Truth(Eval(*n.args[0], fields, row)), b = Truth(Eval(*n.args[1], fields, row));
        if (a == true || b == true) return Value::Bool(true);
        return a && b ? Value::Bool(false) : Value{};
    }
    case Node::Not: {
        const std::optional<bool> a = Truth(Eval(*n.args[0], fields, row));
        return a ? Value::Bool(!*a) : Value{};
    }
    case Node::IsNull: return Value::Bool((Eval(*n.args[0], fields, row).kind == Value::Null) != n.negated);
    case Node::Like: {
        const Value s = Eval(*n.args[0], fields, row), p = Eval(*n.args[1], fields, row);
        // A Null on either side gives Null for Not Like as well, so negation doesn't let such rows
        // through.
        if (s.kind == Value::Null || p.kind == Value::Null) return {};
        return Value::Bool(Like(CodePoints(AsText(s)), CodePoints(AsText(p))) != n.negated);
    }
    case Node::In: {
        const Value v = Eval(*n.args[0], fields, row);
        bool unknown = false;
        for (std::size_t i = 1; i < n.args.size(); ++i) {
            const std::optional<int> c = Compare(v, Eval(*n.args[i], fields, row));
            if (c == 0) return Value::Bool(!n.negated);
            if (!c) unknown = true;
        }
        // Without a match, a Null on either side leaves the answer open: 2 Not In (1, Null) is
        // Null and the row is dropped, whereas 2 Not In (1, 3) is true.
        return unknown ? Value{} : Value::Bool(n.negated);
    }
    }
    return {};
}

// Sort order of ORDER BY: Null first, then numbers, then texts.
int Order(const Value& a, const Value& b) {
    // Ranking by kind first gives mixed values a consistent order, which the sort depends on, and
    // unlike Compare it never throws. Logicals sort among the numbers, true (-1) before false (0).
    const auto rank = [](const Value& v) { return v.kind == Value::Null ? 0 : v.kind == Value::Text ? 2 : 1; };
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (a.kind == Value::Null) return 0;
    if (a.kind == Value::Text) return CompareText(a.text, b.text);
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

}  // namespace mdbquery_detail

using namespace mdbquery_detail;

std::string MdbQueryKind(const std::vector<MdbQueryRow>& rows) {
    // Without a type row that has a flag the query counts as a select; if there are several, the
    // last one decides.
    int type = 1;
    for (const MdbQueryRow& r : rows)
        if (r.Attribute == kType && r.Flag) type = *r.Flag;
    switch (type) {
    case 1: return "wybierające";
    case 2: return "tworzące tabelę";
    case 3: return "dołączające";
    case 4: return "aktualizujące";
    case 5: return "usuwające";
    case 6: return "krzyżowe";
    case 7: return "definiujące dane";
    case 8: return "przekazujące";
    case 9: return "składające";
    default: return "nieznanego rodzaju";
    }
}

// Accepts only rows whose whole effect RunSimpleSelect can reproduce; an attribute it doesn't know
// gives nothing rather than being skipped. WHERE and ORDER BY texts are copied unparsed, so errors
// in them show up only when the query runs.
std::optional<MdbSimpleSelect> ParseSimpleSelect(const std::vector<MdbQueryRow>& rows) {
    MdbSimpleSelect out;
    int tables = 0, wheres = 0;
    bool star = false;
    for (const MdbQueryRow& r : rows) {
        switch (r.Attribute) {
        case 0:
        case 255: break;
        case kType:
            if (r.Flag.value_or(1) != 1 || !r.Name1.empty() || !r.Expression.empty()) return std::nullopt;
            break;
        case kFlags:
            if (r.Flag.value_or(0) & (kDistinct | kDistinctRow | kTop | kPercent)) return std::nullopt;
            star = star || (r.Flag.value_or(0) & kSelectStar);
            break;
        case kTable:
            // A second table would mean a join or a product of both, so exactly one is allowed;
            // having none is caught after the loop.
            if (++tables > 1 || r.Name1.empty() || !r.Expression.empty()) return std::nullopt;
            out.Table = r.Name1;
            out.Alias = r.Name2;
            break;
        case kColumn: {
            std::string qualifier, name;
            bool all = false;
            try {
                // No table is at hand yet, so only the form of the expression is checked. Whether
                // the column exists is settled in RunSimpleSelect.
                Parser p(r.Expression, nullptr);
                if (!p.plainColumn(qualifier, name, all)) return std::nullopt;
            } catch (const Unsupported&) {
                return std::nullopt;
            }
            // A star isn't kept in its place among the columns: the result has the table's fields
            // first and then the named ones.
            if (all) star = true;
            else out.Columns.push_back({r.Expression, r.Name1.empty() ? name : r.Name1});
            break;
        }
        case kWhere:
            if (++wheres > 1) return std::nullopt;
            out.Where = r.Expression;
            break;
        // Keys keep the order of the rows, the first being the most significant, and "D" in Name1
        // means descending.
        case kOrderBy: out.Order.push_back({r.Expression, r.Name1 == "D"}); break;
        default: return std::nullopt;  // parameters, remote data, joins, grouping, HAVING
        }
    }
    if (tables != 1) return std::nullopt;
    out.AllColumns = star;
    if (!star && out.Columns.empty()) return std::nullopt;
    return out;
}

std::optional<MdbTable> RunSimpleSelect(const MdbSimpleSelect& query, const MdbTable& table, std::string& error) {
    try {
        const Names names{query, table.Fields};
        NodePtr where;
        // The expressions are all parsed before a row is looked at, so an unknown column is
        // reported even when the table is empty.
        if (!query.Where.empty()) where = Parser(query.Where, &names).whole();
        std::vector<std::pair<NodePtr, bool>> order;
        for (const MdbOrderKey& k : query.Order) order.emplace_back(Parser(k.Expression, &names).whole(), k.Descending);
        // The result's columns: every one for "*", then those named.
        std::vector<std::size_t> columns;
        MdbTable out;
        if (query.AllColumns)
            for (std::size_t i = 0; i < table.Fields.size(); ++i) {
                columns.push_back(i);
                out.Fields.push_back(table.Fields[i]);
            }
        for (const MdbSimpleSelect::Column& c : query.Columns) {
            const NodePtr n = Parser(c.Expression, &names).whole();
            // Parsing the whole expression again also admits literals and conditions, so the node
            // kind has to be checked before its column index is used.
            if (n->kind != Node::Column) throw Unsupported("computed column");
            columns.push_back(n->column);
            out.Fields.push_back({c.Name, table.Fields[n->column].Type});
        }
        std::vector<const Row*> kept;
        for (const Row& row : table.Rows) {
            // Must come before Eval and the final copy, both of which index the row by field
            // number.
            if (row.size() != table.Fields.size()) throw Unsupported("row");
            // Only a true condition keeps the row; false and Null both drop it.
            if (where && Truth(Eval(*where, table.Fields, row)) != true) continue;
            kept.push_back(&row);
        }
        if (!order.empty()) {
            // Keys are worked out once for each kept row, and from the source row, so a query can
            // sort by a column it doesn't return. Doing it before the sort also means the
            // comparison itself can't throw.
            std::vector<std::vector<Value>> keys(kept.size());
            for (std::size_t i = 0; i < kept.size(); ++i)
                for (const auto& k : order) keys[i].push_back(Eval(*k.first, table.Fields, *kept[i]));
            std::vector<std::size_t> at(kept.size());
            for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
            std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) {
                for (std::size_t k = 0; k < order.size(); ++k) {
                    const int c = Order(keys[a][k], keys[b][k]);
                    // The first key that differs decides. Descending reverses the test, which puts
                    // Nulls last for that key; rows equal on all keys keep their table order
                    // because the sort is stable.
                    if (c != 0) return order[k].second ? c > 0 : c < 0;
                }
                return false;
            });
            std::vector<const Row*> sorted;
            for (std::size_t i : at) sorted.push_back(kept[i]);
            kept = std::move(sorted);
        }
        out.Rows.reserve(kept.size());
        for (const Row* row : kept) {
            Row& r = out.Rows.emplace_back();
            r.reserve(columns.size());
            for (std::size_t c : columns) r.push_back((*row)[c]);
        }
        return out;
    } catch (const Unsupported& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace kavro::exchange::mdb
