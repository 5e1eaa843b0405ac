#pragma once

// The program's pictures, complete PNG files compiled in from ui/images at
// build time. Each comes with its length in bytes, for BitmapFromPng.

extern const unsigned char CheckMarkPng[]; // 32x32, green disc with a check mark
extern const int CheckMarkPngSize;
extern const unsigned char QuestionMarkPng[]; // 32x32, blue disc with a question mark
extern const int QuestionMarkPngSize;
extern const unsigned char ChromeLogoPng[]; // 32x32, beside the Session Buddy path
extern const int ChromeLogoPngSize;
extern const unsigned char FirefoxLogoPng[]; // 32x32, beside the Session Manager path
extern const int FirefoxLogoPngSize;
extern const unsigned char LogoBannerPng[]; // 163x30 grey, the maker's logo
extern const int LogoBannerPngSize;
extern const unsigned char EmblemPng[]; // 32x32, the product emblem
extern const int EmblemPngSize;
