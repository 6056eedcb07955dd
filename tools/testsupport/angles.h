// Pi for the tests' angles, defined once so that the test files of one folder can be
// compiled together.
#pragma once

constexpr float kPi = 3.14159265358979f;
