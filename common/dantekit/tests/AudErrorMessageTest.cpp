/*
 * Checks the text aud_error_message gives for each named result in its table and for numbers
 * without a name.
 */
#include "dantekit/ConMonKit.h"

#include <gtest/gtest.h>

#include <string>

TEST(AudErrorMessageTest, EveryCodeHasItsTextAndOthersAreUnknown)
{
    // The last four rows cover numbers between, below and above the named results, which share one
    // fallback text.
    const struct {
        aud_result result;
        const char* text;
    } cases[] = {
        {AUD_RESULT_OK, "no error"},
        {AUD_RESULT_BAD_ARGUMENT, "invalid argument"},
        {AUD_RESULT_NO_MEMORY, "out of memory"},
        {AUD_RESULT_SYSTEM_ERROR, "system error"},
        {AUD_RESULT_NOT_CONNECTED, "not connected"},
        {AUD_RESULT_TIMED_OUT, "operation timed out"},
        {AUD_RESULT_TABLE_FULL, "request table full"},
        {AUD_RESULT_DNS_SD_FAILED, "DNS-SD failure"},
        {AUD_RESULT_TOO_LONG, "message too long"},
        {AUD_RESULT_CONNECTION_RESET, "connection reset"},
        {AUD_RESULT_NO_SUCH_DEVICE, "no such device"},
        {1, "unknown error"},
        {13, "unknown error"},
        {-1, "unknown error"},
        {9999, "unknown error"},
    };
    // Wrapping in std::string compares characters, not pointers. A mismatch does not end the loop,
    // and the printed number tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(aud_error_message(c.result)), c.text) << c.result;
}
