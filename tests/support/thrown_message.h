// ThrownMessage: the message of the exception a call must throw, for tests of every library.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace ov::test {

// Runs the call and returns the message of the E it throws. When the call returns normally or
// throws something else, the test fails here and the text returned names what happened instead,
// so a matcher on the result fails as well, at the caller's line:
//   EXPECT_THAT(ThrownMessage<EReadError>([&] { stream.ReadBuffer(buffer, 4); }), HasSubstr("found 2"));
template <class E, class Call> std::string ThrownMessage(Call&& call)
{
    try {
        call();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another exception was thrown: " << e.what();
        return std::string("<another exception: ") + e.what() + ">";
    }
    ADD_FAILURE() << "nothing was thrown";
    return "<nothing was thrown>";
}

}  // namespace ov::test
