#pragma once
// What the style panel and the main window ask of the Style Doctor.
namespace doctor {

class DoctorCalls {
public:
    // Opens the Style Doctor.
    virtual void mdoctor_Click() = 0;
    // The Style Doctor window is shown.
    virtual bool doctor_visible() = 0;

protected:
    ~DoctorCalls() = default;
};

}  // namespace doctor
