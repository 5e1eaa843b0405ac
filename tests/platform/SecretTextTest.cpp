#include <cstring>

#include <gtest/gtest.h>

#include "platform/SecretText.h"

using namespace vandrel;

TEST(SecretText, ClearWipesTheBytesWhereTheyWere)
{
    SecretText secret;
    secret.Text() = "correct horse battery staple";
    const char* bytes = secret.CString();
    const std::size_t size = std::strlen(bytes);
    secret.Clear();
    // The storage stays the object's (reserved at construction), so looking
    // at it after the wipe is defined.
    EXPECT_EQ(secret.CString(), bytes);
    for (std::size_t i = 0; i < size; ++i)
        EXPECT_EQ(bytes[i], '\0') << "byte " << i;
}
