#pragma once

#include <string>

#include <wx/string.h>

namespace vandrel {

// A text prepared once for natural, case-insensitive comparison, in the order
// of wxCmpNaturalGeneric ("Session 2" before "Session 10"). Sorting thousands
// of names with wxCmpNaturalGeneric splits, copies, lower-cases and collates
// both texts at every comparison; the key does that work once per text, so
// that a comparison is one compare of two flat strings.
//
// The text is cut into runs of one kind: space or punctuation, decimal digits
// (at most 20 to a run), and everything else. Runs compare in that order of
// kinds; digit runs by their value, the others by the C library's collation
// of their text, lower-cased for the letters. A text that ends first comes
// before. Kinds, case and collation follow the C library's current locale,
// as wxCmpNaturalGeneric's do. One difference: a digit run past the largest
// 64-bit value ranks as that value, where wxCmpNaturalGeneric takes it as 0.
class NaturalSortKey
{
public:
    explicit NaturalSortKey(const wxString& text);

    // Below zero when this text comes before other, zero when they rank
    // equal (as "09" and "9" do), above zero otherwise.
    int Compare(const NaturalSortKey& other) const;

private:
    // Each run as its kind's mark, then for digits the value in four 16-bit
    // pieces, most significant first, and for the others the text's collation
    // key (wcsxfrm, which compares as wcscoll compares the texts) and a zero.
    // Runs that rank equal are encoded alike, so the first difference between
    // two keys decides, and a key that is the start of another ranks first.
    std::wstring m_key;
};

} // namespace vandrel
