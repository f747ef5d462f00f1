// The manifest the executable carries beside its version resource.
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

TEST(Manifest, DeclaresPerMonitorDpiAwarenessAndTheVersion6CommonControls) {
    // Type 24 is RT_MANIFEST, and ID 1 is the manifest the loader applies to a process; a null
    // module handle means this test executable itself.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no RT_MANIFEST resource 1";
    const HGLOBAL loaded = LoadResource(nullptr, found);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    // The resource data has no terminating null, so SizeofResource supplies its length.
    const std::string manifest(data, SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    // The older dpiAware setting is checked alongside dpiAwareness.
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

} // namespace
