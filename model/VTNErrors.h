#pragma once
// The two ways an operation ends early: an error that carries its message, shown to the user
// with a full stop appended, and a silent abort that ends the running command without a word.
#include "CodePage.h"

#include <stdexcept>
#include <string>

// The message is UTF-8 (CodePage.h): text of the files goes into it converted where it is made.
class EVTNError : public std::runtime_error
{
public:
    explicit EVTNError(const std::string& message) : std::runtime_error(message) {}
};

// A description names a group that the reference lists do not hold; what was read before stays.
// Its own type so that a reader that reports the group with the other fields can tell it apart.
class EVTNUnknownGroup : public EVTNError
{
public:
    explicit EVTNUnknownGroup(const std::string& group)
        : EVTNError("Couldn't locate directory for group: \"" + CodePageToUtf8(group) + "\""),
          Group(group)
    {
    }
    std::string Group;
};

class EVTNAbort : public std::exception
{
public:
    const char* what() const noexcept override { return ""; }
};
