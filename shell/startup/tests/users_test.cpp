/*
 * Checks user accounts from the bottom up: the text code for a set of rights, the entry that joins
 * salt, rights and password hash, and the users file with the login built on it. UsersAdmin
 * changes the file and LoginService reads it, both through the paths in LoginFiles. A successful
 * login publishes its result in CurrentUser and CurrentRights. Entries come in two forms: the old
 * one still yields its rights but verifies no password, and setting a password rewrites it in the
 * current form. Failed attempts are counted per users file for the whole run, not per service
 * object.
 */
#include "shell/startup/users.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "shell/session/session.h"
#include "shell/startup/tests/scratch.h"

using namespace kavro::users;

namespace {

// ---- rights code

struct RightsCase {
    const char* salt;
    std::uint64_t rights;
    const char* code;  // from an independent implementation of the encoding
};

class RightsCodeTest : public ::testing::TestWithParam<RightsCase> {};

TEST_P(RightsCodeTest, EncodesAndDecodesBothWays) {
    const RightsCase& c = GetParam();
    EXPECT_EQ(EncodeRights(c.salt, c.rights), c.code);
    EXPECT_EQ(DecodeRights(c.salt, c.code), c.rights);
}

// Three characters carry 16 bits of rights, lowest group first, and groups above the highest set
// bit are left out. Bit 40 is bit 8 of the third group (2 * 16 + 8), so the empty second group
// still has to be written, as "AbA". No rights at all give an empty code. The Cases prefix keeps
// this suite apart from the plain TEST of the same name below.
INSTANTIATE_TEST_SUITE_P(
    Cases, RightsCodeTest,
    ::testing::Values(RightsCase{"Ab", 1, "AbB"},                           // bit 0: one group
                      RightsCase{"Ab", 1 | (std::uint64_t{1} << 40), "AbBAbAAXA"},  // bits 0, 40: three groups
                      RightsCase{"Ab", std::uint64_t{1} << 16, "AbAAbB"},
                      RightsCase{"./", 1, ".//"},
                      RightsCase{"zz", AllRights, "k..k..k..k.."},
                      RightsCase{"Ab", 0, ""}));

TEST(RightsCodeTest, RoundTripsOverSaltsAndMalformedCodesGiveNothing) {
    // The values sit on group edges: 0xFFFF fills the first group, 0x10000 is the first bit of the
    // second, and bit 63 is the last of the fourth.
    const std::uint64_t sets[] = {1, 0xFFFF, 0x10000, std::uint64_t{1} << 63, 0x8000000000000001ull, AllRights};
    for (unsigned r : {0u, 1u, 64u, 777u, 4095u})
        for (std::uint64_t rights : sets) EXPECT_EQ(DecodeRights(SaltOf(r), EncodeRights(SaltOf(r), rights)), rights);

    const std::string code = EncodeRights("Ab", AllRights);
    // All rights take 12 characters, and the first 4 are one group and a stray character. Such a
    // code gives no rights at all, not those of its intact part.
    EXPECT_EQ(DecodeRights("Ab", code.substr(0, 4)), 0u);   // not whole groups
    // Four groups already cover 64 bits, so a fifth has nowhere to go.
    EXPECT_EQ(DecodeRights("Ab", code + "AbA"), 0u);        // five groups
    EXPECT_EQ(DecodeRights("Ab", "A~B"), 0u);               // not the crypt alphabet
    EXPECT_EQ(DecodeRights("A", "AbB"), 0u);                // short salt
    // A salt character outside the alphabet gives an empty code, the same text as for no rights.
    EXPECT_EQ(EncodeRights("A$", 1), "");
}

TEST(SaltTest, SaltsComeFromTheAlphabetAndVary) {
    EXPECT_EQ(SaltOf(0), "..");
    // The low six bits choose the first character and the next six the second: 129 is 1 + 2 * 64,
    // which gives "/" and then "0".
    EXPECT_EQ(SaltOf(1 + 2 * 64), "/0");
    EXPECT_EQ(SaltOf(4095), "zz");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string s = NewSalt();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_GE(CryptValue(s[0]), 0);
        EXPECT_GE(CryptValue(s[1]), 0);
        seen.insert(s);
    }
    // Chance may repeat a pair among 64 draws from 4096, so the test asks for variety and not for
    // 64 different salts.
    EXPECT_GT(seen.size(), 40u);
}

// ---- entries of both forms

TEST(EntryTest, OldEntriesDecodeButNeverVerify) {
    const std::string salt = "Ab";
    // The old form is two characters of salt, eight of hash and then the rights code: 2 + 8 + 9 =
    // 19 here.
    const std::string old = salt + "Xy3.9zQw" + EncodeRights(salt, 1 | (std::uint64_t{1} << 40));
    ASSERT_EQ(old.size(), 19u);
    EXPECT_FALSE(IsCurrentForm(old));
    EXPECT_EQ(dekoduj_upraw(old), 1 | (std::uint64_t{1} << 40));
    EXPECT_FALSE(HasVerifiablePassword(old));
    EXPECT_FALSE(VerifyPassword(old, ""));
    // Not even the stored hash text itself passes as the password.
    EXPECT_FALSE(VerifyPassword(old, "Xy3.9zQw"));
    // Eleven characters leave one for the code, which is less than a group.
    EXPECT_EQ(dekoduj_upraw(old.substr(0, 11)), 0u);  // a length the old form never has
    EXPECT_EQ(dekoduj_upraw("Ab"), 0u);
}

TEST(EntryTest, KodujUprawKeepsSaltAndHashInBothForms) {
    std::string old = "AbXy3.9zQw" + EncodeRights("Ab", 1);
    // Bits 16 and 17 need a second group, so the entry grows from 13 to 16 characters while its
    // first ten stay.
    koduj_upraw(old, 0x30000);
    EXPECT_EQ(old, "AbXy3.9zQw" + EncodeRights("Ab", 0x30000));

    // An entry too short for a hash keeps its salt and gets eight dots as filler, so the code
    // still starts at position 10. The third character is lost.
    std::string shortOld = "Abc";
    koduj_upraw(shortOld, 1);
    EXPECT_EQ(shortOld, "Ab........" + EncodeRights("Ab", 1));

    // With nothing after the salt the entry is left as it is.
    std::string tooShort = "Ab";
    koduj_upraw(tooShort, 1);
    EXPECT_EQ(tooShort, "Ab");

    std::string current = MakeEntry("Ab", 1, "tajne");
    koduj_upraw(current, 1 | (std::uint64_t{1} << 40));
    // In the current form the marker "~2" follows the salt, then the code: 2 + 2 + 9 = 13
    // characters. The code grew from three characters to nine, and the password must still verify
    // behind it.
    EXPECT_EQ(current.substr(0, 13), "Ab~2" + EncodeRights("Ab", 1 | (std::uint64_t{1} << 40)));
    EXPECT_EQ(dekoduj_upraw(current), 1 | (std::uint64_t{1} << 40));
    EXPECT_TRUE(VerifyPassword(current, "tajne"));
}

TEST(EntryTest, PasswordsAreStoredAsArgon2idHashes) {
    const std::string entry = MakeEntry("Ab", 5, "Zażółć gęślą jaźń");
    EXPECT_TRUE(IsCurrentForm(entry));
    EXPECT_EQ(entry.substr(0, 7), "Ab~2" + EncodeRights("Ab", 5));
    // Rights 5 fit in one group, so the hash starts at 2 + 2 + 3 = 7.
    EXPECT_EQ(entry.substr(7, 10), "$argon2id$");
    EXPECT_EQ(entry.find("gęślą"), std::string::npos);
    EXPECT_EQ(dekoduj_upraw(entry), 5u);
    EXPECT_TRUE(VerifyPassword(entry, "Zażółć gęślą jaźń"));
    EXPECT_FALSE(VerifyPassword(entry, "Zażółć gęślą jaźn"));
    EXPECT_FALSE(VerifyPassword(entry, ""));

    // An empty password is a real password with a hash of its own. Leaving out the argument, as
    // below, stores no hash, and then nothing verifies, not even an empty text.
    const std::string empty = MakeEntry("..", 0, "");
    EXPECT_TRUE(VerifyPassword(empty, ""));
    EXPECT_FALSE(VerifyPassword(empty, " "));

    const std::string noPassword = MakeEntry("..", 3);
    EXPECT_EQ(noPassword, "..~2" + EncodeRights("..", 3));
    EXPECT_FALSE(HasVerifiablePassword(noPassword));
    EXPECT_FALSE(VerifyPassword(noPassword, ""));
    // A damaged hash is refused, never accepted.
    EXPECT_FALSE(VerifyPassword(entry.substr(0, entry.size() - 3), "Zażółć gęślą jaźń"));
}

TEST(UserNameTest, RefusesNamesThatBreakTheFile) {
    // Names become keys in the [User] section. An equals sign would end the key early, a line
    // break would split the entry, and a bracket could look like a section header. Spaces inside a
    // name and Polish letters are allowed.
    for (const char* bad : {"", " Jan", "Jan ", "\tJan", "a=b", "[Jan", "Jan]", "Jan;", "Jan\nKowalski", "Jan\r"})
        EXPECT_TRUE(UserNameProblem(bad).has_value()) << '"' << bad << '"';
    for (const char* good : {"Jan", "Jan Kowalski", "Łucja Żółć", "j.nowak@firma", "Administrator"})
        EXPECT_FALSE(UserNameProblem(good).has_value()) << good;
}

// ---- the users file, the login and the users dialog's logic

class LoginTest : public ::testing::Test {
protected:
    // Declared before files, whose paths are built from it. A fresh folder also means a new users
    // file path, so failures counted in other tests do not carry over.
    ScratchFolder dir;
    LoginFiles files{dir / "h.INI", dir / "bin/init.INI", dir / "registry.ini"};

    // Both are process-wide, and a login from an earlier test could otherwise pass for one made
    // here.
    void SetUp() override {
        CurrentUser.clear();
        CurrentRights = 0;
    }
    std::string lastUserInRegistry() {
        return kavro::registry::Registry(files.registryFile)
            .readString(kavro::registry::Hive::CurrentUser, LastLoginKey, "", "<none>");
    }
};

TEST_F(LoginTest, AddedUserCannotLogInUntilGivenAPassword) {
    UsersAdmin admin(files.usersFile);
    // Add and Remove return the text of a problem, so an empty result means success.
    ASSERT_FALSE(admin.Add("Jan Kowalski"));
    const std::string entry = admin.File().Entry("Jan Kowalski");
    // Two characters of salt and the marker: no rights code, because there are no rights, and no
    // hash.
    ASSERT_EQ(entry.size(), 4u);
    EXPECT_EQ(entry.substr(2), "~2");

    LoginService login(files);
    // Administrator is offered although the file has no entry for it.
    EXPECT_EQ(login.LoginNames(), (std::vector<std::string>{"Administrator", "Jan Kowalski"}));
    // Tries an empty password, the default access code and the stored entry itself.
    for (const char* attempt : {"", "8068", entry.c_str()}) EXPECT_FALSE(login.Login("Jan Kowalski", attempt));
    EXPECT_EQ(CurrentUser, "");

    admin.SetPassword("Jan Kowalski", "sekret");
    EXPECT_FALSE(login.Login("Jan Kowalski", "Sekret"));
    // A failed login must not record the name as the last user.
    EXPECT_FALSE(dir.exists("registry.ini"));
    const auto ok = login.Login("Jan Kowalski", "sekret");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->user, "Jan Kowalski");
    EXPECT_EQ(ok->rights, 0);
    EXPECT_EQ(CurrentUser, "Jan Kowalski");
    EXPECT_EQ(lastUserInRegistry(), "Jan Kowalski");
    EXPECT_EQ(login.LastUser(), "Jan Kowalski");
    // A successful login stores the name in the users file as well as in the registry.
    EXPECT_EQ(UsersFile(files.usersFile).DefaultLogin(), "Jan Kowalski");
}

TEST_F(LoginTest, AddRefusesExistingAndBadNamesWithoutTouchingTheFile) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Ewa"));
    admin.SetPassword("Ewa", "ewa1");
    const std::string before = dir.read("h.INI");

    const auto again = admin.Add("EWA");
    ASSERT_TRUE(again);
    // Names are compared without regard to case, and the message shows the stored spelling.
    EXPECT_EQ(*again, "Użytkownik Ewa już istnieje.");
    // Administrator counts as existing even with no entry in the file.
    EXPECT_EQ(*admin.Add("administrator"), "Użytkownik Administrator już istnieje.");
    EXPECT_TRUE(admin.Add("a=b"));
    EXPECT_TRUE(admin.Add(" Ewa"));
    EXPECT_TRUE(admin.Add("[User]"));
    EXPECT_EQ(dir.read("h.INI"), before);
    EXPECT_TRUE(VerifyPassword(admin.File().Entry("Ewa"), "ewa1"));
}

TEST_F(LoginTest, RemoveKeepsAnEmptyKeyAndAdministratorStays) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Ewa"));
    ASSERT_FALSE(admin.Add("Piotr"));
    const auto refused = admin.Remove("ADMINISTRATOR");
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "Nie można usunąć użytkownika\n\rAdministrator.");

    EXPECT_FALSE(admin.Remove("Ewa"));
    // Removal empties the value but leaves the key, and the lists skip users whose entry is empty.
    EXPECT_TRUE(TIniFile(files.usersFile).ValueExists("User", "Ewa"));
    EXPECT_EQ(admin.File().Entry("Ewa"), "");
    std::vector<std::string> names;
    for (const auto& item : admin.Items()) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Administrator", "Piotr"}));

    // The deleted name can be added again, in a new spelling.
    EXPECT_FALSE(admin.Add("EWA"));
    // The new spelling comes after Piotr and the old key no longer shows, so the name is not
    // listed twice.
    EXPECT_EQ(admin.File().Names(), (std::vector<std::string>{"Piotr", "EWA"}));
}

TEST_F(LoginTest, NewPasswordRewritesAnOldEntryKeepingItsRights) {
    const std::uint64_t rights = 1 | (std::uint64_t{1} << 40) | (std::uint64_t{1} << 5);
    const std::string old = "AbXy3.9zQw" + EncodeRights("Ab", rights);
    // Holds an empty administrator, the same name again in capitals, one old entry and one removed
    // user. Only Administrator and stary may be listed.
    dir.write("h.INI", "[User]\r\nAdministrator=\r\nstary=" + old + "\r\nADMINISTRATOR=x\r\nusuniety=\r\n");

    UsersAdmin admin(files.usersFile);
    const auto items = admin.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].name, "stary");
    EXPECT_EQ(items[1].rights, rights);

    LoginService login(files);
    EXPECT_FALSE(login.Login("stary", "Xy3.9zQw"));

    admin.SetPassword("stary", "nowe");
    const std::string entry = admin.File().Entry("stary");
    EXPECT_TRUE(IsCurrentForm(entry));
    EXPECT_EQ(dekoduj_upraw(entry), rights);
    const auto ok = login.Login("stary", "nowe");
    ASSERT_TRUE(ok);
    // The login result carries only the low 32 bits of the rights: of bits 0, 5 and 40 the first
    // two remain, which is 33. Bit 40 can be read only from the entry.
    EXPECT_EQ(ok->rights, static_cast<std::int32_t>(rights & 0xFFFFFFFF));
}

TEST_F(LoginTest, AdministratorLogsInWithAllRightsOnceAPasswordIsSet) {
    LoginService login(files);
    EXPECT_EQ(login.LastUser(), "Administrator");
    EXPECT_FALSE(login.Login("Administrator", ""));
    // The access code opens the users dialog but is no password for logging in.
    EXPECT_FALSE(login.Login("Administrator", "8068"));

    UsersAdmin(files.usersFile).SetPassword("Administrator", "");
    // SetPassword creates the missing entry, and for the administrator it comes with all rights.
    EXPECT_EQ(dekoduj_upraw(UsersFile(files.usersFile).Entry("Administrator")), AllRights);
    const auto ok = login.Login("administrator", "");
    ASSERT_TRUE(ok);
    // The name was typed in lower case, but the fixed spelling is published.
    EXPECT_EQ(CurrentUser, "Administrator");
    // The low 32 bits of AllRights are all ones, which is -1 as a signed number.
    EXPECT_EQ(CurrentRights, -1);
}

TEST_F(LoginTest, AccessCodeOpensTheUsersDialogUntilAnAdministratorPasswordExists) {
    LoginService login(files);
    // Neither init.INI nor a users file exists here, so the default code applies.
    EXPECT_TRUE(login.CheckAdministratorAccess("8068"));
    EXPECT_FALSE(login.CheckAdministratorAccess("8069"));
    EXPECT_FALSE(login.CheckAdministratorAccess(""));

    dir.write("bin/init.INI", "[opcje]\r\nlog=1\r\n");
    SetAdministratorAccessCode(files.initFile, "4711");
    // The code must not appear as plain text in the file.
    EXPECT_EQ(dir.read("bin/init.INI").find("4711"), std::string::npos);
    EXPECT_FALSE(login.CheckAdministratorAccess("8068"));
    EXPECT_TRUE(login.CheckAdministratorAccess("4711"));

    // An old administrator entry cannot be verified: the code still opens the dialog.
    dir.write("h.INI", "[User]\nAdministrator=AbXy3.9zQw" + EncodeRights("Ab", AllRights) + "\n");
    EXPECT_TRUE(login.CheckAdministratorAccess("4711"));
    EXPECT_FALSE(login.Login("Administrator", "Xy3.9zQw"));

    UsersAdmin(files.usersFile).SetPassword("Administrator", "admin!");
    // Once the administrator has a password that can be verified, the code stops working and the
    // password takes its place.
    EXPECT_FALSE(login.CheckAdministratorAccess("4711"));
    EXPECT_TRUE(login.CheckAdministratorAccess("admin!"));
}

TEST(LoginRetryDelayTest, DoublesFromOneSecondUpToEight) {
    using std::chrono::milliseconds;
    // The wait is 1000 ms doubled for each failure after the first, so three failures give 4000. A
    // fifth would give 16000 and is held at 8000. The huge count checks that the doubling cannot
    // overflow, and a negative count means no wait.
    const std::vector<std::pair<int, milliseconds>> cases = {
        {-1, milliseconds{0}},    {0, milliseconds{0}},    {1, milliseconds{1000}},  {2, milliseconds{2000}},
        {3, milliseconds{4000}},  {4, milliseconds{8000}}, {5, milliseconds{8000}},  {64, milliseconds{8000}},
        {1 << 30, milliseconds{8000}}};
    for (const auto& [failures, delay] : cases) EXPECT_EQ(LoginRetryDelay(failures), delay) << failures;
}

TEST_F(LoginTest, FailedAttemptsInARowLengthenTheWaitUntilOneSucceeds) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Jan"));
    admin.SetPassword("Jan", "tajne");

    LoginService login(files);
    EXPECT_EQ(login.RetryDelay(), std::chrono::milliseconds{0});
    // Wrong passwords, unknown users, no user and wrong access codes all count.
    EXPECT_FALSE(login.Login("Jan", "Tajne"));
    EXPECT_FALSE(login.Login("Zenon", "tajne"));
    EXPECT_FALSE(login.Login("", "tajne"));
    EXPECT_FALSE(login.CheckAdministratorAccess("1234"));
    // Both ways in share one count. Four failures reach the longest wait.
    EXPECT_EQ(login.FailedAttempts(), 4);
    EXPECT_EQ(login.RetryDelay(), std::chrono::milliseconds{8000});

    ASSERT_TRUE(login.Login("Jan", "tajne"));
    EXPECT_EQ(login.FailedAttempts(), 0);
    EXPECT_EQ(login.RetryDelay(), std::chrono::milliseconds{0});
    EXPECT_FALSE(login.Login("Jan", ""));
    // After a success the count starts afresh, so the next failure costs one second and not eight.
    EXPECT_EQ(login.RetryDelay(), std::chrono::milliseconds{1000});
    // A correct access code clears the count just as a login does.
    EXPECT_TRUE(login.CheckAdministratorAccess("8068"));
    EXPECT_EQ(login.FailedAttempts(), 0);
}

TEST_F(LoginTest, TheCountAndTheOwedWaitOutliveTheServiceForTheRun) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Jan"));
    admin.SetPassword("Jan", "tajne");
    {
        // This service is gone at the end of the block, so the count found below must be kept
        // outside the object.
        LoginService first(files);
        EXPECT_FALSE(first.WaitOwed());
        EXPECT_FALSE(first.Login("Jan", "a"));
        EXPECT_FALSE(first.CheckAdministratorAccess("1234"));
        EXPECT_TRUE(first.WaitOwed());
    }
    LoginService again(files);
    EXPECT_EQ(again.FailedAttempts(), 2);
    EXPECT_EQ(again.RetryDelay(), std::chrono::milliseconds{2000});
    EXPECT_TRUE(again.WaitOwed());
    // Ends the wait that is owed but keeps the count of two, so the next failure is the third and
    // asks for 4000 ms.
    again.WaitEnded();
    EXPECT_FALSE(LoginService(files).WaitOwed());
    EXPECT_FALSE(again.Login("Jan", "b"));
    EXPECT_EQ(LoginService(files).RetryDelay(), std::chrono::milliseconds{4000});
    // Another users file keeps its own count.
    LoginFiles other = files;
    // Only the users file path differs, which shows that the count goes by that path and not by
    // the other files.
    other.usersFile += ".inny";
    EXPECT_EQ(LoginService(other).FailedAttempts(), 0);
    EXPECT_FALSE(LoginService(other).WaitOwed());
    ASSERT_TRUE(again.Login("Jan", "tajne"));
    EXPECT_EQ(LoginService(files).FailedAttempts(), 0);
    EXPECT_FALSE(LoginService(files).WaitOwed());
}

TEST_F(LoginTest, LoginOffStartsAsADMINISTRATORWithoutWriting) {
    LoginService login(files);
    // Without init.INI the password is asked for. Only log=0 turns that off.
    EXPECT_TRUE(login.AskPassword());
    dir.write("bin/init.INI", "[opcje]\r\nlog=0\r\n");
    EXPECT_FALSE(login.AskPassword());
    const LoginResult r = login.AutoLogin();
    // The automatic login gives the name in capitals, unlike the "Administrator" a password login
    // yields, and code comparing CurrentUser has to expect both.
    EXPECT_EQ(r.user, "ADMINISTRATOR");
    EXPECT_EQ(CurrentUser, "ADMINISTRATOR");
    EXPECT_EQ(CurrentRights, -1);
    // A password login records the user in the registry and the users file. This one leaves no
    // trace in either.
    EXPECT_FALSE(dir.exists("h.INI"));
    EXPECT_FALSE(dir.exists("registry.ini"));
    EXPECT_EQ(dir.read("bin/init.INI"), "[opcje]\r\nlog=0\r\n");
}

TEST_F(LoginTest, UsersFileReadsBackWithConfigparser) {
    UsersAdmin admin(files.usersFile);
    ASSERT_FALSE(admin.Add("Łucja Żółć"));
    ASSERT_FALSE(admin.Add("jan.nowak"));
    admin.SetPassword("Łucja Żółć", "hasło");
    admin.SetPassword("Administrator", "x");
    ASSERT_FALSE(admin.Remove("jan.nowak"));
    // Python is needed only to read the result back, so the test is skipped where it is missing.
    if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";

    const std::string out = dir / "parsed.txt";
    // strict=True makes a duplicate key an error, which ends the script with a non-zero status and
    // fails the assertion on it below. The result is written as UTF-8 because the users file is in
    // cp1250 while the test compares UTF-8 text.
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None,strict=True)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1],encoding='cp1250')\n"
        "f=open(sys.argv[2],'w',encoding='utf-8')\n"
        "for k,v in c['User'].items(): f.write(k+'|'+v+'\\n')\n";
    dir.write("parse.py", script);
    ASSERT_EQ(std::system(("python3 " + (dir / "parse.py") + " '" + files.usersFile + "' " + out).c_str()), 0);

    const UsersFile users(files.usersFile);
    // Keys stand in the order they were first written. The removed jan.nowak keeps its line with
    // an empty value, and Administrator comes last because SetPassword added it after both users.
    const std::string expected = "Łucja Żółć|" + users.Entry("Łucja Żółć") + "\njan.nowak|\nAdministrator|" +
                                 users.Entry("Administrator") + "\n";
    EXPECT_EQ(dir.read("parsed.txt"), expected);
}

}  // namespace
