/*
 * Decodes each embedded PNG through BitmapFromPng and checks its pixel size and a transparent
 * top-left corner, then checks that every visible pixel of the banner is grey.
 */
#include "GuiTest.h"
#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"

namespace {
class ImagesTest : public GuiTest
{
};

TEST_F(ImagesTest, EachImageDecodesToItsSizeWithTransparency)
{
    const struct
    {
        const char* name;
        const unsigned char* data;
        // Length in bytes of data, passed to BitmapFromPng with it.
        int size;
        wxSize pixels;
    } cases[] = {
        {"CheckMark", CheckMarkPng, CheckMarkPngSize, wxSize(32, 32)},
        {"QuestionMark", QuestionMarkPng, QuestionMarkPngSize, wxSize(32, 32)},
        {"ChromeLogo", ChromeLogoPng, ChromeLogoPngSize, wxSize(32, 32)},
        {"FirefoxLogo", FirefoxLogoPng, FirefoxLogoPngSize, wxSize(32, 32)},
        {"LogoBanner", LogoBannerPng, LogoBannerPngSize, wxSize(163, 30)},
        {"Emblem", EmblemPng, EmblemPngSize, wxSize(32, 32)},
    };
    for (const auto& c : cases) {
        const wxBitmap bitmap = BitmapFromPng(c.data, c.size);
        ASSERT_TRUE(bitmap.IsOk()) << c.name;
        EXPECT_EQ(bitmap.GetSize(), c.pixels) << c.name;
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_TRUE(image.HasAlpha()) << c.name;
        // Round pictures on a clear ground: the corner is transparent.
        EXPECT_EQ(image.GetAlpha(0, 0), 0) << c.name;
    }
}

TEST_F(ImagesTest, TheBannerIsGrey)
{
    const wxImage banner = BitmapFromPng(LogoBannerPng, LogoBannerPngSize).ConvertToImage();
    int drawn = 0;
    int coloured = 0;
    for (int y = 0; y < banner.GetHeight(); ++y)
        for (int x = 0; x < banner.GetWidth(); ++x) {
            // Fully transparent pixels are skipped, since their colour never shows.
            if (banner.GetAlpha(x, y) == 0)
                continue;
            ++drawn;
            // A pixel is grey when red, green and blue are equal: (120, 120, 120) passes, (120,
            // 121, 120) counts as coloured.
            if (banner.GetRed(x, y) != banner.GetGreen(x, y)
                || banner.GetGreen(x, y) != banner.GetBlue(x, y))
                ++coloured;
        }
    // Keeps an entirely transparent banner from passing with zero coloured pixels.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(coloured, 0);
}
} // namespace
