#pragma once
// The tool windows that start-up, the menus and Create Map open: each modal.
namespace tools {

class ToolWindowCalls {
public:
    virtual ~ToolWindowCalls() = default;
    // The "Download Essential Software" window.
    virtual void downloads() = 0;
    // The download-site window.
    virtual void geofab() = 0;
    // The update window.
    virtual void updat() = 0;
};

}  // namespace tools
