/*
 * Checks which folder private_runtime_folder() picks as the environment and the folders' modes and
 * owners change. The order is $XDG_RUNTIME_DIR if it passes the checks, then a folder under the
 * cache folder, then an empty string. The fixture starts with the first unset and a good cache
 * folder, and a test then spoils one thing at a time, so that a refusal has one cause.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "platform/base/runtime_folder.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

// Only root may give a folder to another user, so the code that uses this id checks for root
// first.
constexpr uid_t OTHER_USER = 65534;

// lstat looks at a link itself, not its target. A missing path gives 0, because info starts
// zeroed, and so fails a comparison with 0700.
mode_t mode_of(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// mkdir's mode is cut by the umask (0777 under 022 becomes 0755), so chmod sets it exactly. On a
// folder that already exists mkdir fails and chmod still changes the mode, which some tests rely
// on.
std::string make_folder(const std::string& path, mode_t mode)
{
    ::mkdir(path.c_str(), mode);
    ::chmod(path.c_str(), mode);
    return path;
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    RuntimeFolderTest()
    {
        environment.clear("XDG_RUNTIME_DIR");
        environment.set("XDG_CACHE_HOME", cache);
        environment.set("HOME", temp.path());
    }

    ScopedEnvironment environment;
    TempFolder temp;
    // Members are initialised in the order declared: temp has to stay above cache, and cache above
    // fallback.
    std::string cache = make_folder(temp.file("cache"), 0700);
    std::string fallback = cache + "/kelmo-runtime";
};

TEST_F(RuntimeFolderTest, ARuntimeFolderOfOursClosedToOthersIsUsed)
{
    std::string runtime = make_folder(temp.file("run"), 0700);
    environment.set("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(private_runtime_folder(), runtime);
    EXPECT_NE(::access(fallback.c_str(), F_OK), 0) << "no fallback made when it is not needed";
}

// Each of these runtime folders could be entered or changed by someone else:
// the private folder under the cache folder takes their place.
TEST_F(RuntimeFolderTest, AnUnsafeRuntimeFolderGivesWayToOneInTheCache)
{
    std::string ours = make_folder(temp.file("ours"), 0700);
    struct Case {
        const char* what;
        // Called inside the loop, so a folder is made only when its own case runs.
        std::function<std::optional<std::string>()> runtime;  // nullopt: unset
    };
    const Case cases[] = {
        {"unset", [] { return std::nullopt; }},
        {"relative", [] { return std::string("run/user"); }},
        {"missing", [&] { return temp.file("missing"); }},
        {"writable by all", [&] { return make_folder(temp.file("open"), 0777); }},
        {"writable by the group", [&] { return make_folder(temp.file("group"), 0770); }},
        {"sticky and writable by all", [&] { return make_folder(temp.file("tmp"), 01777); }},
        {"a link to our folder",
         [&] {
             // The target would be accepted by itself, so being a link is the only ground for
             // refusal.
             std::string link = temp.file("link");
             ::symlink(ours.c_str(), link.c_str());
             return link;
         }},
        {"a file", [&] { return temp.write("file", "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (auto runtime = c.runtime())
            environment.set("XDG_RUNTIME_DIR", *runtime);
        else
            environment.clear("XDG_RUNTIME_DIR");
        EXPECT_EQ(private_runtime_folder(), fallback);
        // The first case has the fallback made and the later ones find it there, so both making
        // and reusing it are covered.
        EXPECT_EQ(mode_of(fallback), 0700u);
    }
}

TEST_F(RuntimeFolderTest, ARuntimeFolderOfAnotherUserIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder away";
    std::string foreign = make_folder(temp.file("foreign"), 0700);
    ASSERT_EQ(::chown(foreign.c_str(), OTHER_USER, OTHER_USER), 0);
    environment.set("XDG_RUNTIME_DIR", foreign);
    EXPECT_EQ(private_runtime_folder(), fallback);
}

// With no safe place there is no folder at all (the callers then say so),
// and a folder someone else prepared is never taken over.
TEST_F(RuntimeFolderTest, NoSafeCacheFolderMeansNoFolder)
{
    // In a cache folder open to all, others could swap whatever is put there, so nothing may be
    // made in it.
    make_folder(cache, 0777);
    EXPECT_EQ(private_runtime_folder(), "");
    EXPECT_NE(::access(fallback.c_str(), F_OK), 0);

    // The cache folder is good again, which leaves the fallback's own 0755 as the only fault.
    make_folder(cache, 0700);
    make_folder(fallback, 0755);
    EXPECT_EQ(private_runtime_folder(), "") << "a folder others may enter is refused";
    EXPECT_EQ(mode_of(fallback), 0755u) << "and left alone";
    ::rmdir(fallback.c_str());

    environment.clear("XDG_CACHE_HOME");
    environment.clear("HOME");
    EXPECT_EQ(private_runtime_folder(), "");

    if (::geteuid() == 0) {
        environment.set("XDG_CACHE_HOME", cache);
        // Mode 0700 is right here, so the refusal can only come from the owner.
        make_folder(fallback, 0700);
        ASSERT_EQ(::chown(fallback.c_str(), OTHER_USER, OTHER_USER), 0);
        EXPECT_EQ(private_runtime_folder(), "") << "planted by another user";
        ::rmdir(fallback.c_str());
    }
}

TEST_F(RuntimeFolderTest, TheCacheFolderComesFromHomeWhenNotSet)
{
    environment.clear("XDG_CACHE_HOME");
    EXPECT_EQ(private_runtime_folder(), temp.path() + "/.cache/kelmo-runtime");
    EXPECT_EQ(mode_of(temp.path() + "/.cache"), 0700u);
}

}  // namespace
