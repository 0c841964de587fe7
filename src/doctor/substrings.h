#pragma once
// Every substring of one text, indexed once (a suffix automaton), so that the
// reports can ask where a rule line or a tag stands without searching the
// whole text again for each rule. Built in time and memory linear in the text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace styledoc {

class Substrings {
public:
    explicit Substrings(const std::string& text);

    // As text.find(part) and text.rfind(part).
    size_t first(std::string_view part) const;
    size_t last(std::string_view part) const;
    // Every position where `part` starts, in no particular order.
    std::vector<size_t> all(std::string_view part) const;

private:
    struct State {
        int len = 0;
        int link = -1;
        int first_end = -1;  // where the first occurrence ends
        int last_end = -1;   // where the last one ends
        int edges = -1;      // first edge of this state's list
        bool clone = false;
    };
    struct Edge {
        unsigned char c;
        int to;
        int next;
    };
    int next(int state, unsigned char c) const;
    void set_next(int state, unsigned char c, int to);
    int walk(std::string_view part) const;

    size_t size_;
    std::vector<State> states_;
    std::vector<Edge> edges_;
    std::vector<int> root_;  // the first state's edges, one per byte
    // The tree of suffix links, children listed from child_start_[v].
    std::vector<int> child_start_, children_;
};

}  // namespace styledoc
