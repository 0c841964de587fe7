/*
 * Builds a suffix automaton of one text and answers find, rfind and find-all queries by walking
 * the part from the first state. Each state keeps its edge list, its suffix link and the ends of
 * its first and last occurrences; the first state's edges sit in the 256-entry table root_. The
 * constructor adds one or two states per byte, then fills last_end and the suffix-link tree in two
 * later passes that the queries rely on.
 */
#include "doctor/substrings.h"

#include <algorithm>

namespace styledoc {

// The first state is looked up directly in root_; every other state scans its own edge list, and
// -1 means nothing continues with c.
int Substrings::next(int state, unsigned char c) const {
    if (state == 0) return root_[c];
    for (int e = states_[static_cast<size_t>(state)].edges; e >= 0; e = edges_[static_cast<size_t>(e)].next)
        if (edges_[static_cast<size_t>(e)].c == c) return edges_[static_cast<size_t>(e)].to;
    return -1;
}

// An existing edge for c is redirected in place; otherwise a new one goes to the head of the list,
// so a state never holds two edges for one byte.
void Substrings::set_next(int state, unsigned char c, int to) {
    if (state == 0) {
        root_[c] = to;
        return;
    }
    State& s = states_[static_cast<size_t>(state)];
    for (int e = s.edges; e >= 0; e = edges_[static_cast<size_t>(e)].next)
        if (edges_[static_cast<size_t>(e)].c == c) {
            edges_[static_cast<size_t>(e)].to = to;
            return;
        }
    edges_.push_back({c, to, s.edges});
    s.edges = static_cast<int>(edges_.size()) - 1;
}

Substrings::Substrings(const std::string& text) : size_(text.size()), root_(256, -1) {
    states_.reserve(2 * text.size() + 1);
    edges_.reserve(3 * text.size());
    states_.push_back(State{});
    int last = 0;
    // Each byte adds the state of the whole prefix up to i; that state is no copy, and i is the
    // one end position it owns.
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int cur = static_cast<int>(states_.size());
        State added;
        added.len = states_[static_cast<size_t>(last)].len + 1;
        added.first_end = static_cast<int>(i);
        states_.push_back(added);
        int p = last;
        // Every state on the suffix-link path without an edge for c gets one to the new state; p
        // stops at the first that has one, or at -1.
        while (p >= 0 && next(p, c) < 0) {
            set_next(p, c, cur);
            p = states_[static_cast<size_t>(p)].link;
        }
        if (p < 0) {
            states_[static_cast<size_t>(cur)].link = 0;
        } else {
            const int q = next(p, c);
            // When q is one byte longer than p, q is the link; otherwise q is split: the copy
            // takes q's edges, link and first_end with the shorter length, and states that led to
            // q by c are sent to it.
            if (states_[static_cast<size_t>(p)].len + 1 == states_[static_cast<size_t>(q)].len) {
                states_[static_cast<size_t>(cur)].link = q;
            } else {
                const int copy = static_cast<int>(states_.size());
                State cloned;
                cloned.len = states_[static_cast<size_t>(p)].len + 1;
                cloned.link = states_[static_cast<size_t>(q)].link;
                cloned.first_end = states_[static_cast<size_t>(q)].first_end;
                cloned.clone = true;
                states_.push_back(cloned);
                for (int e = states_[static_cast<size_t>(q)].edges; e >= 0; e = edges_[static_cast<size_t>(e)].next) {
                    const Edge edge = edges_[static_cast<size_t>(e)];
                    edges_.push_back({edge.c, edge.to, states_[static_cast<size_t>(copy)].edges});
                    states_[static_cast<size_t>(copy)].edges = static_cast<int>(edges_.size()) - 1;
                }
                while (p >= 0 && next(p, c) == q) {
                    set_next(p, c, copy);
                    p = states_[static_cast<size_t>(p)].link;
                }
                states_[static_cast<size_t>(q)].link = copy;
                states_[static_cast<size_t>(cur)].link = copy;
            }
        }
        last = cur;
    }

    // The last end of a state is the latest of its own and those below it in
    // the tree of suffix links, whose children are always longer.
    const size_t n = states_.size();
    std::vector<int> by_len(n);
    {
        // A counting sort by len: lengths run from 0 to text.size(), and only the first state has
        // length 0, so it lands at by_len[0].
        std::vector<int> count(text.size() + 2, 0);
        for (const State& s : states_) ++count[static_cast<size_t>(s.len)];
        for (size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
        for (size_t v = n; v-- > 0;) by_len[static_cast<size_t>(--count[static_cast<size_t>(states_[v].len)])] = static_cast<int>(v);
    }
    for (State& s : states_)
        if (!s.clone) s.last_end = s.first_end;
    // From the longest state down, each last_end is final before it passes to the link parent;
    // index 0 has no parent. In "abab" the state of "ab" takes 3 from the whole text's state, so
    // last("ab") is 3+1-2 = 2.
    for (size_t k = n; k-- > 1;) {
        const State& s = states_[static_cast<size_t>(by_len[k])];
        State& parent = states_[static_cast<size_t>(s.link)];
        parent.last_end = std::max(parent.last_end, s.last_end);
    }
    // child_start_ first counts each state's children one slot later; the running sum then puts
    // v's children between child_start_[v] and child_start_[v+1], and fill hands out those slots.
    child_start_.assign(n + 1, 0);
    for (size_t v = 1; v < n; ++v) ++child_start_[static_cast<size_t>(states_[v].link) + 1];
    for (size_t v = 0; v < n; ++v) child_start_[v + 1] += child_start_[v];
    children_.resize(n > 0 ? n - 1 : 0);
    std::vector<int> fill(child_start_.begin(), child_start_.end() - 1);
    for (size_t v = 1; v < n; ++v) children_[static_cast<size_t>(fill[static_cast<size_t>(states_[v].link)]++)] = static_cast<int>(v);
}

int Substrings::walk(std::string_view part) const {
    int v = 0;
    for (char c : part) {
        v = next(v, static_cast<unsigned char>(c));
        if (v < 0) return -1;
    }
    return v;
}

// The start is the earliest end minus the part's length plus one: in "abab", "ab" first ends at 1,
// giving 0.
size_t Substrings::first(std::string_view part) const {
    if (part.empty()) return 0;
    const int v = walk(part);
    if (v < 0) return std::string::npos;
    return static_cast<size_t>(states_[static_cast<size_t>(v)].first_end) + 1 - part.size();
}

size_t Substrings::last(std::string_view part) const {
    // An empty part is found at the text's end, as with rfind.
    if (part.empty()) return size_;
    const int v = walk(part);
    if (v < 0) return std::string::npos;
    return static_cast<size_t>(states_[static_cast<size_t>(v)].last_end) + 1 - part.size();
}

std::vector<size_t> Substrings::all(std::string_view part) const {
    std::vector<size_t> out;
    if (part.empty()) {
        // An empty part stands at each of the size_+1 positions, the end included.
        for (size_t p = 0; p <= size_; ++p) out.push_back(p);
        return out;
    }
    const int v = walk(part);
    if (v < 0) return out;
    // Each state that is no copy ends one occurrence: those below v end the
    // occurrences of everything v stands for.
    std::vector<int> stack{v};
    while (!stack.empty()) {
        const int u = stack.back();
        stack.pop_back();
        const State& s = states_[static_cast<size_t>(u)];
        if (!s.clone) out.push_back(static_cast<size_t>(s.first_end) + 1 - part.size());
        for (int k = child_start_[static_cast<size_t>(u)]; k < child_start_[static_cast<size_t>(u) + 1]; ++k)
            stack.push_back(children_[static_cast<size_t>(k)]);
    }
    return out;
}

}  // namespace styledoc
