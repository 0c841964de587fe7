#pragma once
// What the style panel's neighbours ask of it. The style panel on the main
// window fills it; it owns the current style and the open picker pop-up.
#include <string>

namespace styles {

class StylePanelCalls {
public:
    // The current style: its name (the style picker's caption) and its folder
    // in the styles folder.
    virtual std::string style_name() const = 0;
    virtual std::string style_folder() const = 0;
    virtual bool chkstyles() = 0;
    virtual bool chkrouting() = 0;
    virtual void combo5ad(const std::string& path) = 0;
    virtual std::string get_typ() = 0;
    virtual void msg_notyp(const std::string& typ) = 0;
    // Index + 1 of the open picker pop-up, 0 = none (`popup_open`).
    virtual int open_popup() const = 0;
    // A click elsewhere: no picker pop-up counts as open any more.
    virtual void clear_popup() = 0;

protected:
    ~StylePanelCalls() = default;
};

}  // namespace styles
