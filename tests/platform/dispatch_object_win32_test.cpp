#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win32/dispatch_object.h"

namespace kestrune::platform {
namespace {

using ::testing::ElementsAre;
using namespace std::string_literals;

// COM objects end in their own Release, never through the interface's destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An automation object written for these tests: it counts the names it is asked to resolve and
// its references, and writes down how each member is invoked.
class ProbeObject final : public IDispatch {
 public:
  struct Invocation {
    std::wstring member;
    WORD flags;
    std::vector<VARTYPE> types;
    std::u16string text;  // a string argument, all its units
    LONG number = 0;      // an integer argument
  };

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Owned by the test; the count is what is checked.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID,
                                          DISPID* ids) override {
    const std::wstring name = names[0];
    ++resolved[name];
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      if (name == kMembers[i]) {
        ids[0] = static_cast<DISPID>(i + 10);
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override {
    const std::wstring member = kMembers.at(static_cast<std::size_t>(id - 10));
    Invocation invocation{member, flags, {}, {}, 0};
    for (UINT i = 0; i < parameters->cArgs; ++i) {
      const VARIANT& argument = parameters->rgvarg[i];
      invocation.types.push_back(argument.vt);
      if (argument.vt == VT_BSTR) {
        const auto* units = reinterpret_cast<const char16_t*>(argument.bstrVal);
        invocation.text.assign(units, units + SysStringLen(argument.bstrVal));
      }
      if (argument.vt == VT_I4) invocation.number = argument.lVal;
    }
    invocations.push_back(invocation);
    if (member == L"Fails") return E_FAIL;
    if (member == L"Throws") {
      exception->bstrSource = SysAllocString(L"probe");
      exception->bstrDescription = SysAllocString(L"the probe refuses");
      exception->bstrHelpFile = SysAllocString(L"probe.hlp");
      exception->scode = E_FAIL;
      return DISP_E_EXCEPTION;
    }
    *result = answers[member].Copy();
    return S_OK;
  }

  // Each member answers a copy of what the test put here (an empty VARIANT otherwise).
  struct Answer {
    VARIANT value{};
    VARIANT Copy() const {
      VARIANT copy;
      VariantInit(&copy);
      VariantCopy(&copy, const_cast<VARIANT*>(&value));
      return copy;
    }
  };
  void AnswerText(const std::wstring& member, const wchar_t* text) {
    answers[member].value.vt = VT_BSTR;
    answers[member].value.bstrVal = SysAllocString(text);
  }
  void AnswerObject(const std::wstring& member, IUnknown* object, VARTYPE type) {
    answers[member].value.vt = type;
    answers[member].value.punkVal = object;  // borrowed: never cleared, so not counted
  }
  void AnswerNumber(const std::wstring& member, VARTYPE type, LONG number) {
    answers[member].value.vt = type;
    if (type == VT_BOOL) answers[member].value.boolVal = static_cast<VARIANT_BOOL>(number);
    if (type == VT_I4) answers[member].value.lVal = number;
    if (type == VT_I2) answers[member].value.iVal = static_cast<SHORT>(number);
  }
  ~ProbeObject() {
    for (auto& [member, answer] : answers) {
      if (answer.value.vt == VT_BSTR) VariantClear(&answer.value);
    }
  }

  inline static const std::vector<std::wstring> kMembers = {
      L"Name", L"Count", L"Flag", L"Child", L"Item", L"AddFile", L"Fails", L"Throws"};
  ULONG references = 1;
  std::map<std::wstring, int> resolved;
  std::vector<Invocation> invocations;
  std::map<std::wstring, Answer> answers;
};

// Counts the task allocator's live blocks, which is where BSTRs live once their cache is off.
class AllocationCounter final : public IMallocSpy {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy)) {
      *object = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
  void* STDMETHODCALLTYPE PostAlloc(void* block) override {
    if (block != nullptr) ++live;
    return block;
  }
  void* STDMETHODCALLTYPE PreFree(void* block, BOOL spied) override {
    if (block != nullptr && spied) --live;
    return block;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* block, SIZE_T size, void** newBlock, BOOL) override {
    *newBlock = block;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* block, BOOL) override { return block; }
  void* STDMETHODCALLTYPE PreGetSize(void* block, BOOL) override { return block; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* block, BOOL) override { return block; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int allocated) override { return allocated; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

  long live = 0;
};

#pragma GCC diagnostic pop

class DispatchObjectTest : public ::testing::Test {
 protected:
  DispatchObject Over(ProbeObject& probe) {
    return DispatchObject(ComRef<IDispatch>::Share(&probe));
  }
  ProbeObject probe_;
};

TEST_F(DispatchObjectTest, NamesAreResolvedOncePerObjectAndMember) {
  probe_.AnswerNumber(L"Count", VT_I4, 4);
  probe_.AnswerText(L"Name", L"Mix");
  DispatchObject object = Over(probe_);
  EXPECT_EQ(object.GetInt32(L"Count"), 4);
  EXPECT_EQ(object.GetInt32(L"Count"), 4);
  EXPECT_EQ(object.GetString(L"Name"), u"Mix");
  EXPECT_EQ(object.GetInt32(L"Count"), 4);
  DispatchObject copy = object;
  EXPECT_EQ(copy.GetString(L"Name"), u"Mix");
  EXPECT_EQ(probe_.resolved[L"Count"], 1);
  EXPECT_EQ(probe_.resolved[L"Name"], 1);
  // Another object over the same IDispatch has resolved nothing yet.
  DispatchObject other = Over(probe_);
  EXPECT_EQ(other.GetInt32(L"Count"), 4);
  EXPECT_EQ(probe_.resolved[L"Count"], 2);
  // A name the object does not know is no call at all.
  EXPECT_EQ(object.GetInt32(L"Missing"), std::nullopt);
  EXPECT_EQ(probe_.invocations.size(), 6u);
}

TEST_F(DispatchObjectTest, PropertiesAreGotAndMethodsCalledWithTheirArguments) {
  ProbeObject child;
  probe_.AnswerObject(L"Item", &child, VT_DISPATCH);
  probe_.AnswerObject(L"AddFile", &child, VT_DISPATCH);
  DispatchObject object = Over(probe_);
  EXPECT_TRUE(object.GetObject(L"Item", 3));
  // Surrogate pairs and an embedded zero unit reach the object as they are.
  const std::u16string path = u"C:\\M\u00fcsik\\\U0001F3B5 a\0b.mp3"s;
  EXPECT_TRUE(object.CallObject(L"AddFile", path));
  EXPECT_EQ(object.GetInt32(L"Count"), std::nullopt);  // an empty answer is no number
  ASSERT_EQ(probe_.invocations.size(), 3u);
  EXPECT_EQ(probe_.invocations[0].flags, DISPATCH_PROPERTYGET);
  EXPECT_THAT(probe_.invocations[0].types, ElementsAre(VT_I4));
  EXPECT_EQ(probe_.invocations[0].number, 3);
  EXPECT_EQ(probe_.invocations[1].flags, DISPATCH_METHOD);
  EXPECT_THAT(probe_.invocations[1].types, ElementsAre(VT_BSTR));
  EXPECT_EQ(probe_.invocations[1].text, path);
  EXPECT_EQ(probe_.invocations[1].text.size(), 19u);
  EXPECT_EQ(probe_.invocations[2].flags, DISPATCH_PROPERTYGET);
  EXPECT_TRUE(probe_.invocations[2].types.empty());
}

TEST_F(DispatchObjectTest, BooleansAreReadAsTheObjectGivesThem) {
  DispatchObject object = Over(probe_);
  probe_.AnswerNumber(L"Flag", VT_BOOL, VARIANT_TRUE);
  EXPECT_EQ(object.GetBool(L"Flag"), -1);
  probe_.AnswerNumber(L"Flag", VT_BOOL, 0);
  EXPECT_EQ(object.GetBool(L"Flag"), 0);
  probe_.AnswerNumber(L"Flag", VT_BOOL, 1);  // neither true nor false
  EXPECT_EQ(object.GetBool(L"Flag"), 1);
  probe_.AnswerNumber(L"Flag", VT_I4, -1);  // no boolean at all
  EXPECT_EQ(object.GetBool(L"Flag"), std::nullopt);
  probe_.AnswerNumber(L"Count", VT_I2, 7);
  EXPECT_EQ(object.GetInt32(L"Count"), 7);
}

TEST_F(DispatchObjectTest, EveryObjectReferenceGivenIsReleased) {
  ProbeObject child;
  ProbeObject unknown;
  probe_.AnswerObject(L"Child", &child, VT_DISPATCH);
  probe_.AnswerObject(L"Item", &unknown, VT_UNKNOWN);
  {
    DispatchObject object = Over(probe_);
    EXPECT_EQ(probe_.references, 2u);
    std::optional<DispatchObject> held = object.GetObject(L"Child");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->get(), &child);
    EXPECT_EQ(child.references, 2u);  // the answer's reference went with the VARIANT
    std::optional<DispatchObject> queried = object.GetObject(L"Item", 1);
    ASSERT_TRUE(queried);
    EXPECT_EQ(queried->get(), &unknown);
    EXPECT_EQ(unknown.references, 2u);
    // An object where a number or text was wanted is released with its answer.
    probe_.AnswerObject(L"Count", &child, VT_DISPATCH);
    EXPECT_EQ(object.GetInt32(L"Count"), std::nullopt);
    EXPECT_EQ(object.GetString(L"Count"), std::nullopt);
    EXPECT_EQ(child.references, 2u);
  }
  EXPECT_EQ(probe_.references, 1u);
  EXPECT_EQ(child.references, 1u);
  EXPECT_EQ(unknown.references, 1u);
}

TEST_F(DispatchObjectTest, FailedCallsGiveNothing) {
  DispatchObject object = Over(probe_);
  EXPECT_EQ(object.GetString(L"Fails"), std::nullopt);
  EXPECT_EQ(object.CallObject(L"Throws", u"x"), std::nullopt);
  EXPECT_EQ(object.GetObject(L"Child"), std::nullopt);  // an empty answer is no object
  EXPECT_EQ(probe_.invocations.size(), 3u);
}

TEST_F(DispatchObjectTest, EveryStringMadeOrGivenIsFreed) {
  // Freed strings go back to the task allocator at once. Looked up, since the import libraries
  // of the two targets do not agree on its name.
  using NoCache = void(WINAPI*)();
  const auto setOaNoCache = reinterpret_cast<NoCache>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"oleaut32.dll"), "SetOaNoCache")));
  ASSERT_NE(setOaNoCache, nullptr);
  setOaNoCache();
  // The probe keeps its own copy of the answer: made before the counting starts.
  probe_.AnswerText(L"Name", L"A name long enough to need a block of its own");
  static AllocationCounter counter;  // outlives a spy left registered by a failure
  ASSERT_EQ(CoRegisterMallocSpy(&counter), S_OK);
  ProbeObject child;
  probe_.AnswerObject(L"AddFile", &child, VT_DISPATCH);
  {
    DispatchObject object = Over(probe_);
    EXPECT_EQ(object.GetString(L"Name"), u"A name long enough to need a block of its own");
    EXPECT_TRUE(object.CallObject(L"AddFile", u"C:\\Music\\one.mp3"));
    EXPECT_EQ(object.CallObject(L"Throws", u"C:\\Music\\two.mp3"), std::nullopt);
    EXPECT_EQ(object.GetString(L"Child"), std::nullopt);
  }
  const long live = counter.live;
  EXPECT_EQ(CoRevokeMallocSpy(), S_OK);
  EXPECT_EQ(live, 0);
  // The counter sees the strings at all: one made and kept is counted.
  ASSERT_EQ(CoRegisterMallocSpy(&counter), S_OK);
  const BSTR kept = SysAllocString(L"kept");
  EXPECT_EQ(counter.live, 1);
  SysFreeString(kept);
  EXPECT_EQ(counter.live, 0);
  EXPECT_EQ(CoRevokeMallocSpy(), S_OK);
}

}  // namespace
}  // namespace kestrune::platform
