/*
 * Implements settings::Window over plain maps keyed by settings::Slot, so settings code can read
 * and write values with no widgets. A slot never set reads as 0 or as an empty text. set_size,
 * maximize and set_log_width store into the same numbers map under their own slots, so a test
 * checks them like any other value. TYP paths, the caption, loaded languages and the extra TYP
 * flag are recorded as they arrive.
 */
#pragma once
// A stand-in for the main window's side of the settings file: plain values.
#include <map>

#include "settings/settings_file.h"

struct MemoryWindow : settings::Window {
    std::map<settings::Slot, double> numbers;
    std::map<settings::Slot, std::string> texts;
    std::vector<std::string> typs;
    std::string typ_caption;
    std::vector<std::string> languages_loaded;
    int maximized = 0;
    bool extra_typ_shown = false;

    static bool is_check(settings::Slot s) {
        using settings::Slot;
        // Relies on the order of Slot: every slot from Check2 to upmaps counts as a check box.
        return (s >= Slot::Check2 && s <= Slot::upmaps);
    }
    double number(settings::Slot s) const override {
        auto it = numbers.find(s);
        return it == numbers.end() ? 0 : it->second;
    }
    bool set_number(settings::Slot s, double v) override {
        // A check box slot refuses any value but 0, 1 or 2, stores nothing and returns false.
        if (is_check(s) && v != 0 && v != 1 && v != 2) return false;
        numbers[s] = v;
        return true;
    }
    std::string text(settings::Slot s) const override {
        auto it = texts.find(s);
        return it == texts.end() ? std::string() : it->second;
    }
    void set_text(settings::Slot s, const std::string& v) override { texts[s] = v; }
    std::vector<std::string> typ_paths() const override { return typs; }
    void clear_typ_lists() override { typs.clear(); }
    void add_typ_path(const std::string& p) override { typs.push_back(p); }
    void set_typ_caption(const std::string& name) override { typ_caption = name; }
    void set_size(double w, double h) override {
        numbers[settings::Slot::Width] = w;
        numbers[settings::Slot::Height] = h;
    }
    void maximize() override {
        // Counts the calls and records the maximized state as 2.
        ++maximized;
        numbers[settings::Slot::WindowState] = 2;
    }
    void show_extra_typ(bool shown, const std::string&) override { extra_typ_shown = shown; }
    void set_log_width(double w) override { numbers[settings::Slot::LogWidth] = w; }
    void load_language(const std::string& file) override { languages_loaded.push_back(file); }
};
