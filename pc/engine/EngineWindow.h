#pragma once

#include <string>

// A modeless window of the engine that a curve keeps and shows again and again;
// the program's windows build it, the curve owns it.
class EngineWindow
{
public:
    virtual ~EngineWindow() = default;
    // Shows the window under the title, in front and active.
    virtual void ShowWindow(const std::string& title) = 0;
    virtual void HideWindow() = 0;
    virtual bool IsWindowVisible() const = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    // Shows what the curve holds now.
    virtual void Refresh() = 0;
};
