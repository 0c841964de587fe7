// The substring index of the Check Style report against the standard
// library's own searches, on random texts of few letters (many repeats).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "doctor/substrings.h"

using styledoc::Substrings;

namespace {

TEST(Substrings, FindsWhatTheTextSearchFinds) {
    std::mt19937 rng(36);
    for (int round = 0; round < 200; ++round) {
        // Odd rounds draw from two letters only, so matches overlap and repeat often; even rounds
        // mix in blanks, newlines and bracket, hash and equals characters.
        const std::string alphabet = round % 2 ? "ab" : "ab \n[]#=";
        std::string text;
        const size_t len = rng() % 300;
        for (size_t i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        const Substrings index(text);
        for (int q = 0; q < 60; ++q) {
            std::string part;
            // Every third query is cut from the text and so occurs in it, with substr clamping a
            // length that runs past the end; the other queries are random and may be empty, which
            // find matches at 0.
            if (q % 3 == 0 && !text.empty()) {
                const size_t from = rng() % text.size();
                part = text.substr(from, 1 + rng() % 12);
            } else {
                const size_t n = rng() % 6;
                for (size_t i = 0; i < n; ++i) part += alphabet[rng() % alphabet.size()];
            }
            ASSERT_EQ(index.first(part), text.find(part)) << text << " / " << part;
            ASSERT_EQ(index.last(part), text.rfind(part)) << text << " / " << part;
            std::vector<size_t> want;
            // Stepping on by one from each hit counts overlapping matches too; an empty part is
            // found at every position from 0 to the text's size.
            for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) want.push_back(p);
            std::vector<size_t> got = index.all(part);
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, want) << text << " / " << part;
        }
    }
}

}  // namespace
