/*
 * Keeps user accounts as text entries in an INI file, checks passwords against Argon2id hashes,
 * and builds login and user administration on top. The free functions compose and take apart
 * entries, UsersFile moves whole entries to and from disk, and LoginService and UsersAdmin combine
 * the two. A login reads one entry, verifies the hash in it, then decodes the rights from the same
 * text into CurrentUser and CurrentRights. Failure counts sit in a static map, so they outlive a
 * single LoginService. Splitting an entry relies on IsCurrentForm having been checked first.
 */
#include "shell/startup/users.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"
#include "shell/session/session.h"

namespace kavro::users {

const char* const WrongPasswordText =
    "Błędne Hasło !\n\r\n\rSprawdź czy nie jest włączony \"CAPS LOCK\" ?\n\rI spróbuj ponownie wpisać hasło.";
const char* const CannotDeleteAdministratorText = "Nie można usunąć użytkownika\n\rAdministrator.";
const char* const DifferentPasswordsText = "Różne hasła\n\rWprowadź ponownie pola:\n\r\"Hasło\" i \"Powtórz Hasło\".";
const char* const PasswordSetText = "Hasło zostało ustawione.";

std::string EmptyPasswordQuestion(const std::string& user) {
    return "Brak hasła dla użytkownika " + user +
           ".\n\rKrok ten może spowodować udostępnienie\n\rdanych osobom niepowołanym.\n\r\n\rCzy jesteś pewien ?";
}

std::string UserExistsText(const std::string& user) { return "Użytkownik " + user + " już istnieje."; }

namespace {

// The position of a character is its value, so the order must match the ranges in CryptValue.
// Stored salts and rights codes become unreadable if either side changes alone.
constexpr const char* kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kVersionMark = "~2";
constexpr std::string_view kArgonPrefix = "$argon2id$";
constexpr const char* kUserSection = "User";

// The static is initialised once, even with several threads, and keeps its result: after a failed
// sodium_init every later call throws too. sodium_init returns 1 when the library was already set
// up, hence the test for >= 0.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("Nie można uruchomić biblioteki kryptograficznej (libsodium).");
}

// Empty text passes, which lets DecodeRights accept an empty code as "no rights".
bool isCryptText(std::string_view s) {
    for (char c : s)
        if (CryptValue(c) < 0) return false;
    return true;
}

// Spreads the two salt characters over 18 bits in the order a, b, a, the width of one
// three-character group. Salt "./" has the values 0 and 1, so the key is (0 * 64 + 1) * 64 + 0 =
// 64. Call it only after validSalt, since it indexes both characters and does not check for -1.
unsigned saltKey(std::string_view salt) {
    const unsigned a = static_cast<unsigned>(CryptValue(salt[0]));
    const unsigned b = static_cast<unsigned>(CryptValue(salt[1]));
    return (a * 64 + b) * 64 + a;
}

bool validSalt(std::string_view salt) { return salt.size() == 2 && isCryptText(salt); }

// Parts of a version-2 entry: the rights code and the hash ("" when none).
struct CurrentParts {
    std::string_view code;
    std::string_view hash;
};

// Requires IsCurrentForm(entry): substr(4) skips the salt and the mark and throws on a shorter
// text. The first '$' ends the rights code, and the hash keeps that '$' along with any later ones.
// Both parts are views into the entry, so its text must outlive them.
CurrentParts splitCurrent(std::string_view entry) {
    std::string_view rest = entry.substr(4);
    const std::size_t dollar = rest.find('$');
    if (dollar == std::string_view::npos) return {rest, {}};
    return {rest.substr(0, dollar), rest.substr(dollar)};
}

// Two salt characters and eight hash characters make 10; each of up to four rights groups adds
// three.
bool isLegacyLength(std::size_t n) { return n == 10 || n == 13 || n == 16 || n == 19 || n == 22; }

}  // namespace

bool IsAdministrator(std::string_view name) { return text::equalsNoCase(name, AdministratorName); }

int CryptValue(char c) {
    if (c == '.') return 0;
    if (c == '/') return 1;
    if (c >= '0' && c <= '9') return 2 + (c - '0');
    if (c >= 'A' && c <= 'Z') return 12 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 38 + (c - 'a');
    return -1;
}

// The mask lets EncodeRights pass shifted values without trimming the higher bits first.
char CryptChar(unsigned value) { return kAlphabet[value & 63]; }

// The low six bits come first: SaltOf(1) is "/.", not "./".
std::string SaltOf(unsigned r) { return {CryptChar(r & 63), CryptChar((r >> 6) & 63)}; }

std::string NewSalt() {
    ensureSodium();
    // 4096 is 64 * 64, so each two-character salt is equally likely.
    return SaltOf(randombytes_uniform(4096));
}

// Each 16-bit word is XORed with the 18-bit key and written as three characters, high bits first.
// Rights 5 under salt "./" (key 64) give x = 69, split into 0, 1 and 5, which is "./3".
std::string EncodeRights(std::string_view salt, std::uint64_t rights) {
    if (!validSalt(salt)) return {};
    const unsigned key = saltKey(salt);
    int words = 0;
    // Finds the highest non-zero word. Zero words below it still get a group, because DecodeRights
    // tells words apart by position alone: rights 0x10000 need two groups.
    for (int w = 0; w < 4; ++w)
        if ((rights >> (16 * w)) & 0xFFFF) words = w + 1;
    std::string code;
    for (int w = 0; w < words; ++w) {
        const unsigned x = static_cast<unsigned>((rights >> (16 * w)) & 0xFFFF) ^ key;
        code += CryptChar(x >> 12);
        code += CryptChar(x >> 6);
        code += CryptChar(x);
    }
    return code;
}

std::uint64_t DecodeRights(std::string_view salt, std::string_view code) {
    // The limit of 12 characters also keeps the shift below at 48 or less; a fifth group would
    // shift a 64-bit value by 64, which is undefined.
    if (!validSalt(salt) || code.size() % 3 != 0 || code.size() > 12 || !isCryptText(code)) return 0;
    const unsigned key = saltKey(salt);
    std::uint64_t rights = 0;
    for (std::size_t g = 0; g * 3 < code.size(); ++g) {
        const unsigned x = (static_cast<unsigned>(CryptValue(code[g * 3])) << 12) |
                           (static_cast<unsigned>(CryptValue(code[g * 3 + 1])) << 6) |
                           static_cast<unsigned>(CryptValue(code[g * 3 + 2]));
        // The key is two bits wider than a word, so the XOR is cut to 16 bits before it is placed.
        // For "./3" under "./", x is 69 and 69 ^ 64 gives back 5.
        rights |= static_cast<std::uint64_t>((x ^ key) & 0xFFFF) << (16 * g);
    }
    return rights;
}

bool IsCurrentForm(std::string_view entry) {
    return entry.size() >= 4 && validSalt(entry.substr(0, 2)) && entry.substr(2, 2) == kVersionMark;
}

std::uint64_t dekoduj_upraw(std::string_view entry) {
    // This test must come before the length test, because the forms share lengths: a version-2
    // entry with two rights groups and no hash also has 10 characters.
    if (IsCurrentForm(entry)) return DecodeRights(entry.substr(0, 2), splitCurrent(entry).code);
    if (!isLegacyLength(entry.size())) return 0;
    return DecodeRights(entry.substr(0, 2), entry.substr(10));
}

// Only the rights code is rebuilt. The salt has to stay the same, since it keys the code. In a
// version-1 entry the eight hash characters must be present, even as dots, because dekoduj_upraw
// looks for the code at offset 10.
void koduj_upraw(std::string& entry, std::uint64_t rights) {
    if (IsCurrentForm(entry)) {
        const std::string salt = entry.substr(0, 2);
        const std::string hash(splitCurrent(entry).hash);
        entry = salt + std::string(kVersionMark) + EncodeRights(salt, rights) + hash;
        return;
    }
    if (entry.size() < 3) return;
    const std::string salt = entry.substr(0, 2);
    const std::string hash = entry.size() >= 10 ? entry.substr(2, 8) : std::string("........");
    entry = salt + hash + EncodeRights(salt, rights);
}

std::string MakeEntry(std::string_view salt, std::uint64_t rights) {
    return std::string(salt) + std::string(kVersionMark) + EncodeRights(salt, rights);
}

// The two-character salt keys the rights code only; the password hash carries its own salt inside
// its text. The leading '$' of that text is what splitCurrent uses to find it.
std::string MakeEntry(std::string_view salt, std::uint64_t rights, std::string_view password) {
    return MakeEntry(salt, rights) + HashSecret(password);
}

// crypto_pwhash_str draws a fresh random salt each time, so hashing the same secret twice gives
// different texts. Compare through VerifySecret, never by string equality.
std::string HashSecret(std::string_view secret) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Za mało pamięci do obliczenia skrótu hasła.");
    return out;
}

bool VerifySecret(std::string_view hash, std::string_view secret) {
    // Requiring the hash to be shorter than the buffer leaves at least one zero byte after the
    // copy. libsodium expects a terminated string, which a string_view does not promise.
    if (hash.substr(0, kArgonPrefix.size()) != kArgonPrefix || hash.size() >= crypto_pwhash_STRBYTES) return false;
    ensureSodium();
    char buf[crypto_pwhash_STRBYTES] = {};
    std::memcpy(buf, hash.data(), hash.size());
    return crypto_pwhash_str_verify(buf, secret.data(), secret.size()) == 0;
}

// Looks at the prefix only and does not test the hash itself. Version-1 entries, empty entries and
// users without a password all give false.
bool HasVerifiablePassword(std::string_view entry) {
    if (!IsCurrentForm(entry)) return false;
    const std::string_view hash = splitCurrent(entry).hash;
    return hash.substr(0, kArgonPrefix.size()) == kArgonPrefix;
}

// The order of the && matters: HasVerifiablePassword establishes the form that splitCurrent
// requires. An absent user's empty entry therefore ends in a plain false.
bool VerifyPassword(std::string_view entry, std::string_view password) {
    return HasVerifiablePassword(entry) && VerifySecret(splitCurrent(entry).hash, password);
}

std::optional<std::string> UserNameProblem(const std::string& name) {
    if (name.empty()) return std::string("Nazwa użytkownika nie może być pusta.");
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(name.front()) || blank(name.back()))
        return std::string("Nazwa użytkownika nie może zaczynać się ani kończyć spacją.");
    for (char c : name) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // count as below 0x20; the cast keeps letters such as "ł" allowed.
        const auto u = static_cast<unsigned char>(c);
        if (c == '=' || c == '[' || c == ']' || c == ';' || u < 0x20 || u == 0x7F)
            return std::string("Nazwa użytkownika nie może zawierać znaków = [ ] ; ani znaków końca wiersza.");
    }
    if (!text::isValidUtf8(name)) return std::string("Nazwa użytkownika zawiera niedozwolone znaki.");
    return std::nullopt;
}

// ---- UsersFile

UsersFile::UsersFile(std::string fileName) : fileName_(std::move(fileName)) {}

// Remove leaves a key with an empty value, so the value has to be read as well as the key to tell
// a deleted user from a present one.
std::vector<std::string> UsersFile::Names() const {
    TIniFile ini(fileName_);
    TStrings keys;
    ini.ReadSection(kUserSection, keys);
    std::vector<std::string> names;
    for (const std::string& key : keys)
        if (!key.empty() && !IsAdministrator(key) && !ini.ReadString(kUserSection, key, "").empty())
            names.push_back(key);
    return names;
}

std::string UsersFile::Entry(const std::string& name) const {
    if (name.empty()) return {};
    return TIniFile(fileName_).ReadString(kUserSection, name, "");
}

// Searches Names(), so it finds neither deleted users nor Administrator. Callers that may be given
// Administrator test IsAdministrator first.
std::optional<std::string> UsersFile::FindUser(const std::string& name) const {
    for (const std::string& n : Names())
        if (text::equalsNoCase(n, name)) return n;
    return std::nullopt;
}

void UsersFile::WriteEntry(const std::string& name, const std::string& entry) {
    TIniFile(fileName_).WriteString(kUserSection, name, entry);
}

std::string UsersFile::DefaultLogin() const { return TIniFile(fileName_).ReadString("Login", "default", ""); }

void UsersFile::WriteDefaultLogin(const std::string& name) {
    TIniFile(fileName_).WriteString("Login", "default", name);
}

// ---- LoginService

LoginFiles DefaultLoginFiles() { return {ProgramFile("h.INI"), ProgramBinFile("init.INI"), {}}; }

// Gives 1, 2, 4 and 8 s for 1 to 4 failures and stays at 8 s after that. The loop stops once the
// limit is reached, so a large count cannot overflow the duration.
std::chrono::milliseconds LoginRetryDelay(int failures) {
    constexpr std::chrono::milliseconds first{1000}, longest{8000};
    if (failures <= 0) return std::chrono::milliseconds{0};
    std::chrono::milliseconds d = first;
    for (int i = 1; i < failures && d < longest; ++i) d *= 2;
    return std::min(d, longest);
}

struct LoginService::Attempts {
    int failures = 0;
    bool waitOwed = false;
};

// The static map keeps its own share of each Attempts object and never drops it, so the count
// survives when the last LoginService for that file is destroyed.
std::shared_ptr<LoginService::Attempts> LoginService::attemptsFor(const std::string& usersFile) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<LoginService::Attempts>> byFile;
    std::lock_guard lock(mutex);
    auto& a = byFile[usersFile];
    if (!a) a = std::make_shared<LoginService::Attempts>();
    return a;
}

// Members are initialised in the order of their declaration. files_ must stay declared first,
// because the other two read from it after the parameter has been moved away.
LoginService::LoginService(LoginFiles files)
    : files_(std::move(files)),
      attempts_(attemptsFor(files_.usersFile)),
      registry_(std::make_unique<registry::Registry>(files_.registryFile)) {}

int LoginService::FailedAttempts() const { return attempts_->failures; }
bool LoginService::WaitOwed() const { return attempts_->waitOwed; }
void LoginService::WaitEnded() { attempts_->waitOwed = false; }

// Defined here because the header only forward-declares Registry, and unique_ptr needs the
// complete type to delete it.
LoginService::~LoginService() = default;

bool LoginService::AskPassword() const { return TIniFile(files_.initFile).ReadBool("opcje", "log", true); }

std::vector<std::string> LoginService::LoginNames() const {
    std::vector<std::string> names{AdministratorName};
    for (std::string& n : UsersFile(files_.usersFile).Names()) names.push_back(std::move(n));
    return names;
}

std::string LoginService::LastUser() const {
    if (!registry_->valueExists(registry::Hive::CurrentUser, LastLoginKey, "")) return AdministratorName;
    return registry_->readString(registry::Hive::CurrentUser, LastLoginKey, "", AdministratorName);
}

// An empty name counts as a failed attempt like a wrong password. Nothing is stored and the
// session stays as it was until the password has been accepted.
std::optional<LoginResult> LoginService::Login(const std::string& name, const std::string& password) {
    if (name.empty()) {
        counted(false);
        return std::nullopt;
    }
    UsersFile users(files_.usersFile);
    const bool admin = IsAdministrator(name);
    // Any spelling of the administrator's name is turned into the one key under which SetPassword
    // stores the entry.
    const std::string entry = users.Entry(admin ? std::string(AdministratorName) : name);
    if (!counted(VerifyPassword(entry, password))) return std::nullopt;

    // The last login is a convenience; failing to store it does not stop the login.
    registry_->writeString(registry::Hive::CurrentUser, LastLoginKey, "", name);
    try {
        users.WriteDefaultLogin(name);
    } catch (const IniError&) {
    }

    LoginResult r;
    r.user = admin ? std::string(AdministratorName) : name;
    // The result holds 32 bits: -1 sets them all for the administrator, and for other users the
    // lower two words of the rights set are kept.
    r.rights = admin ? static_cast<std::int32_t>(-1)
                     : static_cast<std::int32_t>(static_cast<std::uint32_t>(dekoduj_upraw(entry)));
    CurrentUser = r.user;
    CurrentRights = r.rights;
    return r;
}

// Does not go through counted(), so earlier failures and an owed wait stay as they are.
// IsAdministrator ignores case and thus also recognises this upper-case name.
LoginResult LoginService::AutoLogin() {
    CurrentUser = AutoLoginName;
    CurrentRights = -1;
    return {CurrentUser, CurrentRights};
}

// Exactly one of the three checks decides, and each result passes through counted(), so failures
// here and in Login add to the same count.
bool LoginService::CheckAdministratorAccess(const std::string& password) {
    // A stored administrator password replaces the access code. An entry of
    // the old form cannot be verified; the access code then still opens the
    // dialog, so the administrator can set a new password.
    const std::string entry = UsersFile(files_.usersFile).Entry(AdministratorName);
    if (HasVerifiablePassword(entry)) return counted(VerifyPassword(entry, password));
    const std::string codeHash = TIniFile(files_.initFile).ReadString("opcje", AdminCodeKey, "");
    if (!codeHash.empty()) return counted(VerifySecret(codeHash, password));
    return counted(password == DefaultAdminCode);
}

// Passes its argument through so that callers can wrap a check in it. Two failures and a success
// take the count through 1, 2 and 0. It only records that a wait is due; the waiting is left to
// whoever reads RetryDelay() and reports WaitEnded().
bool LoginService::counted(bool accepted) {
    attempts_->failures = accepted ? 0 : attempts_->failures + 1;
    attempts_->waitOwed = !accepted;
    return accepted;
}

void SetAdministratorAccessCode(const std::string& initFile, const std::string& code) {
    // If hashing throws, WriteString is not reached and the previous code stays in force.
    TIniFile(initFile).WriteString("opcje", AdminCodeKey, HashSecret(code));
}

// ---- UsersAdmin

UsersAdmin::UsersAdmin(std::string usersFile) : file_(std::move(usersFile)) {}

// Administrator's rights are the constant, not read from the file, so the item is there even when
// no entry is stored.
std::vector<UsersAdmin::Item> UsersAdmin::Items() const {
    std::vector<Item> items{{AdministratorName, AllRights}};
    TIniFile ini(file_.FileName());
    for (const std::string& n : file_.Names()) items.push_back({n, dekoduj_upraw(ini.ReadString(kUserSection, n, ""))});
    return items;
}

std::optional<std::string> UsersAdmin::Add(const std::string& name) {
    if (auto problem = UserNameProblem(name)) return problem;
    // Needs its own test because FindUser never reports Administrator.
    if (IsAdministrator(name)) return UserExistsText(AdministratorName);
    if (auto existing = file_.FindUser(name)) return UserExistsText(*existing);
    // A deleted user keeps an empty key; drop it so the new name's spelling is kept.
    TIniFile ini(file_.FileName());
    if (ini.ValueExists(kUserSection, name)) ini.DeleteKey(kUserSection, name);
    // Zero rights encode to nothing, so the entry is just salt and mark, such as "./~2". That is
    // not empty, so Names() lists the user, but VerifyPassword refuses it until SetPassword adds a
    // hash.
    ini.WriteString(kUserSection, name, MakeEntry(NewSalt(), 0));
    return std::nullopt;
}

// Overwriting the whole entry removes the password and rights together. An unknown name is not an
// error and also returns nullopt.
std::optional<std::string> UsersAdmin::Remove(const std::string& name) {
    if (IsAdministrator(name)) return std::string(CannotDeleteAdministratorText);
    if (auto existing = file_.FindUser(name)) file_.WriteEntry(*existing, "");
    return std::nullopt;
}

// The rights are decoded from the old entry before it is replaced, because the new salt gives them
// a different code. A version-1 entry becomes version 2 this way.
void UsersAdmin::SetPassword(const std::string& name, const std::string& password) {
    const bool admin = IsAdministrator(name);
    const std::string key = admin ? std::string(AdministratorName) : file_.FindUser(name).value_or(name);
    const std::uint64_t rights = admin ? AllRights : dekoduj_upraw(file_.Entry(key));
    file_.WriteEntry(key, MakeEntry(NewSalt(), rights, password));
}

}  // namespace kavro::users
