#include "core/program_state.h"

#include <QApplication>

#include <gmock/gmock.h>

namespace {

// Every test starts from the program's variables as a new program has them before its
// start-up, whatever an earlier test of the same binary left in them.
class FreshProgramState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { tq::Globals() = tq::ProgramState(); }
};

} // namespace

int main(int argc, char **argv) {
    // Tests never need a display; this must be set before the application object exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    // The listeners own what they are given.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
    return RUN_ALL_TESTS();
}
