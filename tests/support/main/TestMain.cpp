// The main of every test program: fixes the environment the tests are written for (Berlin time, so
// daylight saving is exercised; Qt without a display) unless the caller chose otherwise, then runs
// GoogleTest.
#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>

namespace {

// Set before every other object of the program is made: the document object notes today's date when
// it is made, which under another zone would be another day for an hour of each day.
struct TestEnvironment {
    TestEnvironment() {
        setenv("TZ", "Europe/Berlin", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        tzset();
    }
} const g_environment __attribute__((init_priority(101)));

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
