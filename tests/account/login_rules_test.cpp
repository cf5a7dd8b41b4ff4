// What the login decides on its own: the digest it sends, how it reads the
// verify reply, and what it tells the user.
#include <gtest/gtest.h>

#include "account/login_rules.h"

namespace {

TEST(LoginRules, ThePasswordTravelsAsTheDigestOfItsOneByteText) {
    std::string digest;
    ASSERT_TRUE(PasswordDigest(L"demo", digest));
    EXPECT_EQ("89e495e7941cf9e40e6980d14a16bf023ccd4c91", digest);
    // Latin-1 characters are one byte each: the digest of the byte 0xE9.
    ASSERT_TRUE(PasswordDigest(L"\u00e9", digest));
    EXPECT_EQ("1599e9fa41ec68c80230491902786bee889f5bcb", digest);
    digest = "kept";
    EXPECT_FALSE(PasswordDigest(L"\u0100", digest));
    EXPECT_FALSE(PasswordDigest(L"ok\u20ac", digest));
}

TEST(LoginRules, OnlyABooleanAuthorisedIsAnAnswer) {
    struct Case {
        const char* reply;
        VerifyVerdict verdict;
    };
    const Case cases[] = {
        {R"({"authorised": true})", VerifyVerdict::Authorised},
        {R"({"authorised": false, "extra": [1, 2]})", VerifyVerdict::Rejected},
        {R"({"authorised": "yes"})", VerifyVerdict::Invalid},
        {R"({"authorised": 1})", VerifyVerdict::Invalid},
        {R"({"authorised": null})", VerifyVerdict::Invalid},
        {R"({"Authorised": true})", VerifyVerdict::Invalid},
        {R"([{"authorised": true}])", VerifyVerdict::Invalid},
        {R"({"authorised": tr)", VerifyVerdict::Invalid},
        {"true", VerifyVerdict::Invalid},
        {"", VerifyVerdict::Invalid},
        {nullptr, VerifyVerdict::Invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.verdict, JudgeVerifyReply(c.reply)) << (c.reply ? c.reply : "(null)");
    }
}

TEST(LoginRules, ConnectionMessagesNameTheServiceHost) {
    EXPECT_EQ("files.example", HostOfUrl("https://files.example/api/json"));
    EXPECT_EQ("127.0.0.1:8080", HostOfUrl("http://127.0.0.1:8080"));
    EXPECT_EQ("h.example", HostOfUrl("http://user:secret@h.example?x#y"));
    EXPECT_EQ("", HostOfUrl("no address"));

    EXPECT_EQ(L"There was an error connecting to h.example. Please try again later, or check your firewall.",
              ConnectionErrorText("h.example", true));
    EXPECT_EQ(L"There was an error connecting to h.example.\nYou are currently classed as logged out and "
              L"will need to manually login from the settings page.",
              ConnectionErrorText("h.example", false));
}

}  // namespace
