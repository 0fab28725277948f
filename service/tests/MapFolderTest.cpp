// Names and paths from requests kept inside the map folder.

#include "service/handlers/MapFolder.h"

#include <gtest/gtest.h>

namespace {

// Checks the two path guards on plain strings, without a running service: IsPlainNamePart judges a
// piece of a file name before it is joined, Holds judges a complete path.
TEST(MapFolder, NamePartsMustBePlain) {
    for (const char* good : {"", "{A1B2}", "plan.jpg", "楼层 2.bmp", "a..b"})
        EXPECT_TRUE(Service::MapFolder::IsPlainNamePart(good)) << good;
    for (const char* bad : {".", "..", "../x", "..\\x.jpg", "a/b", "c:x", "/etc/passwd"})
        EXPECT_FALSE(Service::MapFolder::IsPlainNamePart(bad)) << bad;
    // The length 3 keeps the zero byte in the string; from the literal alone it would end after
    // "a", which is a plain name.
    EXPECT_FALSE(Service::MapFolder::IsPlainNamePart(std::string("a\0b", 3)));
}

TEST(MapFolder, HoldsOnlyFilesDirectlyInside) {
    Service::MapFolder folder("/srv/marlune/Map");
    EXPECT_EQ(folder.Path(), "/srv/marlune/Map/");
    EXPECT_EQ(folder.FilePathOf("{G}", "plan.jpg"), "/srv/marlune/Map/{G}-plan.jpg");
    // Dots are resolved before judging: db/../Map/x.jpg ends up inside, Map/../db/tavomarlune.db
    // outside. Map2 shows that a shared prefix is not enough.
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"/srv/marlune/Map/{G}-plan.jpg", true},
        {"/srv/marlune/Map/./x.jpg", true},
        {"/srv/marlune/db/../Map/x.jpg", true},
        {"/srv/marlune/Map/../db/tavomarlune.db", false},
        {"/srv/marlune/Map/sub/x.jpg", false},
        {"/srv/marlune/Map/", false},
        {"/srv/marlune/Map/.", false},
        {"/srv/marlune/Map/..", false},
        {"/srv/marlune/map/x.jpg", false},
        {"/srv/marlune/Map2/x.jpg", false},
        {"Map/x.jpg", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(folder.Holds(c.path), c.inside) << c.path;
}

}  // namespace
