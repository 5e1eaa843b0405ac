#include "text/NaturalOrder.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace vandrel {

namespace {

enum Mark : wchar_t {
    kSpaceOrPunctuation = 1,
    kDigits = 2,
    kOther = 3,
};

// The longest digit run read as one number: 20 digits, as many as the
// largest 64-bit value has.
constexpr std::size_t kLongestDigitRun = 20;

Mark MarkOf(wchar_t ch)
{
    if (std::iswspace(static_cast<wint_t>(ch)) || std::iswpunct(static_cast<wint_t>(ch)))
        return kSpaceOrPunctuation;
    if (std::iswdigit(static_cast<wint_t>(ch)))
        return kDigits;
    return kOther;
}

void AppendDigits(std::wstring& key, const wchar_t* digits, std::size_t length)
{
    wchar_t run[kLongestDigitRun + 1] = {};
    std::copy(digits, digits + length, run);
    // Past the largest value wcstoull gives that value, so longer runs rank
    // equal to it.
    const unsigned long long value = std::wcstoull(run, nullptr, 10);
    for (int shift = 48; shift >= 0; shift -= 16)
        key.push_back(static_cast<wchar_t>((value >> shift) & 0xFFFF));
}

// text's collation key and a zero; text itself where the C library has no key.
void AppendCollationKey(std::wstring& key, const std::wstring& text)
{
    const std::size_t length = std::wcsxfrm(nullptr, text.c_str(), 0);
    if (length == static_cast<std::size_t>(-1)) {
        key.append(text.c_str()); // up to a zero, as collation reads it
    } else {
        const std::size_t start = key.size();
        key.resize(start + length + 1);
        std::wcsxfrm(&key[start], text.c_str(), length + 1);
        key.resize(start + length);
    }
    key.push_back(L'\0');
}

} // namespace

NaturalSortKey::NaturalSortKey(const wxString& text)
{
    const wchar_t* const characters = text.wc_str();
    const std::size_t length = text.length();
    m_key.reserve(length + 8);
    std::wstring run;
    std::size_t start = 0;
    while (start < length) {
        const Mark mark = MarkOf(characters[start]);
        std::size_t end = start + 1;
        while (end < length && MarkOf(characters[end]) == mark
               && !(mark == kDigits && end - start == kLongestDigitRun))
            ++end;
        m_key.push_back(mark);
        if (mark == kDigits) {
            AppendDigits(m_key, characters + start, end - start);
        } else {
            run.assign(characters + start, end - start);
            if (mark == kOther) {
                for (wchar_t& ch : run)
                    ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
            }
            AppendCollationKey(m_key, run);
        }
        start = end;
    }
}

int NaturalSortKey::Compare(const NaturalSortKey& other) const
{
    const std::size_t common = std::min(m_key.size(), other.m_key.size());
    if (const int byContent = std::wmemcmp(m_key.data(), other.m_key.data(), common))
        return byContent;
    if (m_key.size() == other.m_key.size())
        return 0;
    return m_key.size() < other.m_key.size() ? -1 : 1;
}

} // namespace vandrel
