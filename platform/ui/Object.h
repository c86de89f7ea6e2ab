/*
 * Gives classes a static record linked to their base's record, which serves both type checks and
 * creation without naming the class. A virtual call finds an object's record, and the walk from
 * there compares addresses, not names. The declaring macro goes in the class body and its
 * implementing partner in one source file.
 */
#pragma once
// CObject and run-time class records: IsKindOf checks and dynamic creation by class record.
#include "platform/base/WinTypes.h"

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    // Null for a class that can be checked but not created; CreateObject then returns null.
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
public:
    static const CRuntimeClass classCObject;
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // A class without the macros answers with the record of its nearest base that has them.
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Leaves the access public, so members declared after it are public until the next specifier;
// DECLARE_DYNCREATE relies on this for CreateObject.
#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

// The initializers are all constants, so records are ready before any dynamic initialization,
// whatever the order of source files.
#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                               \
    const CRuntimeClass class_name::class##class_name = {#class_name, pfnNew, RUNTIME_CLASS(base_class_name)}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

// Needs a default constructor; the caller owns the new object.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() { return new class_name; }                                 \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, class_name::CreateObject)

// Checked downcast like DYNAMIC_DOWNCAST: null when the object is not of that class.
#define DYNAMIC_DOWNCAST(class_name, object)                                                       \
    ((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name)) ? static_cast<class_name*>(object) : nullptr)
