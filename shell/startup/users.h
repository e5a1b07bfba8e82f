#pragma once
// Users, passwords and rights of the main program, kept in the users file
// h.INI of the program folder: [User] name = entry, [Login] default = the last
// user who logged in.
//
// An entry starts with a two-character salt from the crypt alphabet
// ('.' '/' '0'-'9' 'A'-'Z' 'a'-'z'). The salt keys the rights code: up to four
// groups of three characters, one per 16-bit word of the 64-bit rights set.
//
//   version 2:  salt "~2" rights-code [argon2id-hash]
//               the hash is libsodium's crypto_pwhash_str text ("$argon2id$...");
//               a user without a password has none.
//   version 1:  salt [8-character hash] [rights-code]   (2, 10, 13 ... 22 characters)
//               the old fast hash; such passwords are never accepted, but the
//               rights still decode and a new password rewrites the entry.
//
// '~' and '$' are outside the crypt alphabet, so the forms cannot be confused.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::registry {
class Registry;
}

namespace kavro::users {

inline constexpr std::uint64_t AllRights = ~std::uint64_t{0};
inline constexpr const char* AdministratorName = "Administrator";
// The user name of a start without login.
inline constexpr const char* AutoLoginName = "ADMINISTRATOR";
// The access code to the users dialog while no administrator password is
// stored, unless init.INI [opcje] AdminCodeKey holds a hash of another one.
inline constexpr const char* DefaultAdminCode = "8068";
inline constexpr const char* AdminCodeKey = "kod_administratora";
inline constexpr const char* LastLoginKey = "Software\\Dravinel\\Kavro\\Login";

// Texts of the login and users dialogs; lines are joined by "\n\r".
extern const char* const WrongPasswordText;
extern const char* const CannotDeleteAdministratorText;
extern const char* const DifferentPasswordsText;
extern const char* const PasswordSetText;
std::string EmptyPasswordQuestion(const std::string& user);
std::string UserExistsText(const std::string& user);

bool IsAdministrator(std::string_view name);

// Value 0-63 of a crypt-alphabet character, -1 for any other.
int CryptValue(char c);
char CryptChar(unsigned value);  // value & 63

// The salt of a random number 0-4095: characters of bits 0-5 and 6-11.
std::string SaltOf(unsigned r);
// A salt from libsodium's random source.
std::string NewSalt();

// Rights code of `rights` under `salt`: a group per word up to the highest
// non-zero word; empty for no rights or a salt that is not two crypt characters.
std::string EncodeRights(std::string_view salt, std::uint64_t rights);
// Decodes a code of 0, 3, 6, 9 or 12 crypt characters; anything else gives 0.
std::uint64_t DecodeRights(std::string_view salt, std::string_view code);

// True for an entry of version 2.
bool IsCurrentForm(std::string_view entry);
// Rights of an entry of either form; 0 for an entry that fits neither.
std::uint64_t dekoduj_upraw(std::string_view entry);
// Replaces the entry's rights code by that of `rights`, keeping its salt and
// hash. A version-1 entry stays version 1 (its hash, or "........" when it has
// none); entries shorter than three characters stay unchanged.
void koduj_upraw(std::string& entry, std::uint64_t rights);

// The entry of a user without a password.
std::string MakeEntry(std::string_view salt, std::uint64_t rights);
// The entry with the password hashed (Argon2id, interactive limits).
// Throws std::runtime_error when the hash cannot be computed (out of memory).
std::string MakeEntry(std::string_view salt, std::uint64_t rights, std::string_view password);
// True when the entry holds a password that can be verified.
bool HasVerifiablePassword(std::string_view entry);
bool VerifyPassword(std::string_view entry, std::string_view password);

// Argon2id hash text of a password or access code.
std::string HashSecret(std::string_view secret);
bool VerifySecret(std::string_view hash, std::string_view secret);

// Why a name cannot be a user name (the message for the user), or nullopt.
std::optional<std::string> UserNameProblem(const std::string& name);

// The users file. Every call reads or writes the file at once; reads and
// writes throw kavro::IniError when the file cannot be read or written.
class UsersFile {
public:
    explicit UsersFile(std::string fileName);
    const std::string& FileName() const { return fileName_; }

    // Names in file order whose entry is not empty, Administrator left out.
    std::vector<std::string> Names() const;
    // The entry; empty when the user is absent or deleted.
    std::string Entry(const std::string& name) const;
    // The name as the file spells it when the user exists (case ignored).
    std::optional<std::string> FindUser(const std::string& name) const;
    void WriteEntry(const std::string& name, const std::string& entry);

    std::string DefaultLogin() const;
    void WriteDefaultLogin(const std::string& name);

private:
    std::string fileName_;
};

// Where the login reads and writes. An empty registryFile is the user's registry.
struct LoginFiles {
    std::string usersFile;     // <ProgramDir>/h.INI
    std::string initFile;      // <ProgramDir>/bin/init.INI
    std::string registryFile;
};
LoginFiles DefaultLoginFiles();

// The wait before the next login attempt after `failures` failed attempts in
// a row: none before the first failure, then 1 s, doubling up to 8 s.
std::chrono::milliseconds LoginRetryDelay(int failures);

struct LoginResult {
    std::string user;
    std::int32_t rights = 0;
};

// What the login dialog does, without the dialog.
class LoginService {
public:
    explicit LoginService(LoginFiles files);
    ~LoginService();

    // init.INI [opcje] log (default true): false starts without a login.
    bool AskPassword() const;
    // Administrator first, then the users of the file.
    std::vector<std::string> LoginNames() const;
    // The last user from the registry; "Administrator" when none is stored.
    std::string LastUser() const;

    // Checks the password of `name`; on success stores the last user, sets
    // CurrentUser and CurrentRights and returns them.
    std::optional<LoginResult> Login(const std::string& name, const std::string& password);
    // The start without login: ADMINISTRATOR with all rights; writes nothing.
    LoginResult AutoLogin();
    // The password that opens the users dialog: the administrator's password
    // when one is stored, otherwise the access code.
    bool CheckAdministratorAccess(const std::string& password);

    // Failed Login and CheckAdministratorAccess calls since the last one that
    // succeeded, and the wait that the next attempt must follow. They are
    // kept for the run, per users file: a service made again (a login dialog
    // opened again) goes on with the count.
    int FailedAttempts() const;
    std::chrono::milliseconds RetryDelay() const { return LoginRetryDelay(FailedAttempts()); }
    // True from a failed attempt until WaitEnded(): the wait that followed it
    // has not run to its end (a dialog closed during it leaves it owed).
    bool WaitOwed() const;
    void WaitEnded();

    const LoginFiles& Files() const { return files_; }

private:
    bool counted(bool accepted);

    struct Attempts;
    static std::shared_ptr<Attempts> attemptsFor(const std::string& usersFile);
    LoginFiles files_;
    std::shared_ptr<Attempts> attempts_;
    std::unique_ptr<registry::Registry> registry_;
};

// Replaces the access code by `code` (stored as its hash in init.INI).
void SetAdministratorAccessCode(const std::string& initFile, const std::string& code);

// What the users dialog does, without the dialog.
class UsersAdmin {
public:
    struct Item {
        std::string name;
        std::uint64_t rights = 0;
    };
    explicit UsersAdmin(std::string usersFile);

    // Administrator with all rights, then every user of the file.
    std::vector<Item> Items() const;
    // A new user without a password and without rights. Returns the message for
    // the user when the name is refused (bad name, existing user).
    std::optional<std::string> Add(const std::string& name);
    // Leaves the user's key with an empty value. Administrator is refused.
    std::optional<std::string> Remove(const std::string& name);
    // A new salt and the hashed password; the rights are kept (all for
    // Administrator).
    void SetPassword(const std::string& name, const std::string& password);

    UsersFile& File() { return file_; }

private:
    UsersFile file_;
};

}  // namespace kavro::users
