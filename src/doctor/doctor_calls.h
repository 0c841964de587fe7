#pragma once
// What the style panel and the main window ask of the Style Doctor.
namespace styledoc {

class DoctorCalls {
public:
    virtual ~DoctorCalls() = default;
    // Opens the Style Doctor.
    virtual void mdoctor_Click() = 0;
    // The Style Doctor window is shown.
    virtual bool doctor_visible() = 0;
};

}  // namespace styledoc
