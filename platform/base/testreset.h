#pragma once

#include <functional>

// Tests run one program's start-up many times in one process, so each module's test state (its
// test seams above all) must go back to what a fresh process has. Each module registers how, next
// to the state itself, and Application::resetForTests() runs every registration: nobody keeps a
// list of other modules' state by hand.
namespace platform {

class TestReset
{
public:
    // Registers reset to run at every resetAll(), after those registered before it. Meant for an
    // object at namespace scope beside the state it resets.
    explicit TestReset(void (*reset)()) { add(reset); }
    // Registers emptying a test seam.
    template<class Signature> explicit TestReset(std::function<Signature> &hook)
    {
        add([&hook] { hook = nullptr; });
    }

    // Runs every registered reset.
    static void resetAll();

private:
    static void add(std::function<void()> reset);
};

} // namespace platform
