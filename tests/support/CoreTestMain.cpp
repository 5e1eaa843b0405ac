#include <gtest/gtest.h>
#include <wx/init.h>

// The core uses wxBase (folders, paths, conversions): initialise it once.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
