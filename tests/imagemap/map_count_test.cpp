// The count of image maps, stored under the project's name.
#include "imagemap/map_count.h"

#include "support/test_support.h"

#include <QFile>

namespace {

TEST(MapCount, FileNamedAfterTheProjectInTheSettingsFolder) {
    TempSettings settings;
    // Both slash styles separate folders, and the extension is dropped, so Guide.hhp and Guide.hs
    // map to the same count file.
    EXPECT_EQ(imagemap::GetProjFile("C:\\Help\\Guide.hhp"), "Guide.prj");
    EXPECT_EQ(imagemap::GetProjFile("/home/u/help/Guide.hs"), "Guide.prj");
    EXPECT_EQ(imagemap::GetProjFile(""), ".prj");

    // Must run before the write below: a project with no stored count reads as 0.
    EXPECT_EQ(imagemap::ReadImageMapCount("/home/u/help/Guide.hs"), 0);
    EXPECT_TRUE(imagemap::WriteImageMapCount("/home/u/help/Guide.hs", 3));
    EXPECT_EQ(imagemap::ReadImageMapCount("/home/u/help/Guide.hs"), 3);
    EXPECT_TRUE(QFile::exists(settings.configDir() + "Guide.prj"));
    // The 3 stored for Guide must not show up under an empty path.
    EXPECT_EQ(imagemap::ReadImageMapCount(""), 0);
}

} // namespace
