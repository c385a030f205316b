// Root of the objects that lists and components own or refer to through a base pointer.
#pragma once

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};
