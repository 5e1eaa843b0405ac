/* Presses a button of a window under Wine as a user would (BM_CLICK), finding
 * the window by its title and the button by its text, so that no pixel
 * position, font or theme matters. Wine's controls are not X windows, which
 * xdotool could find. The click is posted: a dialog that the button opens
 * does not hold this program.
 * Usage: press-button.exe WINDOW-TITLE BUTTON-TEXT   (a "&" mnemonic marker
 * in the button's text is ignored); exit status 0 once posted, 1 when the
 * window or the button is not there. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

struct ButtonSearch
{
    const wchar_t* text;
    HWND found;
};

static BOOL CALLBACK MatchButton(HWND control, LPARAM data)
{
    struct ButtonSearch* search = (struct ButtonSearch*)data;
    wchar_t className[32];
    wchar_t text[256];
    wchar_t shown[256];
    size_t length = 0;
    if (!GetClassNameW(control, className, 32) || _wcsicmp(className, L"Button") != 0)
        return TRUE;
    GetWindowTextW(control, text, 256);
    for (const wchar_t* c = text; *c; ++c) {
        if (*c != L'&')
            shown[length++] = *c;
    }
    shown[length] = L'\0';
    if (wcscmp(shown, search->text) != 0)
        return TRUE;
    search->found = control;
    return FALSE;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fwprintf(stderr, L"usage: press-button.exe WINDOW-TITLE BUTTON-TEXT\n");
        return 1;
    }
    HWND window = FindWindowW(NULL, argv[1]);
    if (!window) {
        fwprintf(stderr, L"no window \"%ls\"\n", argv[1]);
        return 1;
    }
    struct ButtonSearch search = {argv[2], NULL};
    EnumChildWindows(window, MatchButton, (LPARAM)&search);
    if (!search.found) {
        fwprintf(stderr, L"no button \"%ls\" in \"%ls\"\n", argv[2], argv[1]);
        return 1;
    }
    return PostMessageW(search.found, BM_CLICK, 0, 0) ? 0 : 1;
}
