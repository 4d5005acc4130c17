#pragma once

namespace zok {

// Hears the Tarix manager's network come and go. Listeners add themselves and
// remove themselves before they die; every call comes on the GUI thread.
class TarixManagerListener
{
public:
    virtual ~TarixManagerListener() = default;
    // The manager has shut its devices down.
    virtual void stopped() = 0;
    // The program's network connect has started the Tarix layer.
    virtual void started() = 0;
};

} // namespace zok
