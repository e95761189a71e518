#pragma once

// Reading a large JSON object member by member, without building a tree of the whole text: the
// handler decides for each top-level member whether its value is skipped, built as one tree, or,
// for an array, built one element at a time. Nothing the handler does not take is stored.

#include "platform/JsonValue.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class JsonMemberHandler {
public:
    enum class Take { Skip, Value, Elements };

    virtual ~JsonMemberHandler() = default;

    // A member of the top-level object; says what to do with its value.
    virtual Take Member(std::string_view AName) = 0;
    // The value of the member just named, when it was taken as a Value.
    virtual void Value(std::unique_ptr<JsonValue> AValue, size_t ALine) = 0;
    // The value of the member just named, taken as Elements, is not an array; it is skipped.
    virtual void NotAnArray(size_t ALine) = 0;
    // The next element of the array taken as Elements; returns whether to take the elements
    // after it too (the others are skipped).
    virtual bool Element(std::unique_ptr<JsonValue> AElement, size_t ALine) = 0;
    // The text's value is not an object; it is skipped.
    virtual void NotAnObject(size_t ALine) = 0;
    // The reading starts over from the beginning of the text: forget every event so far.
    virtual void Restart() = 0;
};

// Reads AText, UTF-8 that the caller has already checked (it is not checked again), giving its
// members to AHandler. Lines count as in ParseJson; ALine is the line on which a value begins.
// Text that is not valid JSON raises EJSONParseError as ParseJson does, after some events may
// have been given: a handler applies nothing before this function returns. Unlike ParseJson, a
// number too large for a double is read (as its text); to let the reader take it, AText may be
// changed, and the handler sees Restart() once.
void ReadJsonMembers(std::string& AText, JsonMemberHandler& AHandler);
