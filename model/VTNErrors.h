#pragma once
// The two ways an operation ends early: an error that carries its message, shown to the user
// with a full stop appended, and a silent abort that ends the running command without a word.
#include <stdexcept>
#include <string>

class EVTNError : public std::runtime_error
{
public:
    explicit EVTNError(const std::string& message) : std::runtime_error(message) {}
};

class EVTNAbort : public std::exception
{
public:
    const char* what() const noexcept override { return ""; }
};
