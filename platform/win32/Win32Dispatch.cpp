#include "platform/win32/Win32Dispatch.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

void StartComOnce(Ole32& ole32) {
    static bool started = false;
    if (started) return;
    const HRESULT hr = ole32.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    started = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
}

namespace {

const GUID kNoInterface = {};

// The argument VARIANTs of one call, in the reversed order that Invoke takes, cleared
// after the call.
class Arguments {
public:
    Arguments(Win32Api& api, const std::vector<DispatchArg>& args)
        : api_(api), values_(args.size()) {
        for (VARIANT& v : values_) api_.oleaut32.VariantInit(&v);
        try {
            Fill(args);
        } catch (...) {
            Clear();
            throw;
        }
    }
    ~Arguments() { Clear(); }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    VARIANT* data() { return values_.empty() ? nullptr : values_.data(); }
    UINT size() const { return static_cast<UINT>(values_.size()); }

private:
    void Clear() {
        for (VARIANT& v : values_) api_.oleaut32.VariantClear(&v);
    }
    void Fill(const std::vector<DispatchArg>& args) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const DispatchArg& a = args[i];
            VARIANT& v = values_[args.size() - 1 - i];
            switch (a.type) {
                case VT_BSTR: {
                    const std::wstring wide = WideFromUtf8(api_.kernel32, a.text);
                    v.bstrVal = api_.oleaut32.SysAllocStringLen(wide.data(),
                                                                static_cast<UINT>(wide.size()));
                    if (!v.bstrVal) throw RuntimeError(kOutOfMemory);
                    v.vt = VT_BSTR;
                    break;
                }
                case VT_BOOL:
                    v.vt = VT_BOOL;
                    v.boolVal = a.number ? VARIANT_TRUE : VARIANT_FALSE;
                    break;
                default:
                    v.vt = VT_I4;
                    v.lVal = a.number;
                    break;
            }
        }
    }

    Win32Api& api_;
    std::vector<VARIANT> values_;
};

}  // namespace

RuntimeError DispatchFailure::ToError() const {
    if (number != 0) {
        return RuntimeError(number,
                            description.empty() ? StandardDescription(number) : description);
    }
    return ErrorFromHResult(result != 0 ? result : static_cast<std::int32_t>(E_FAIL), description);
}

Variant::Variant(Win32Api& api) : api_(api) {
    api_.oleaut32.VariantInit(&v_);
}

Variant::~Variant() {
    api_.oleaut32.VariantClear(&v_);
}

std::int32_t Variant::AsLong() {
    if (v_.vt == VT_I4) return v_.lVal;
    Variant converted(api_);
    if (FAILED(api_.oleaut32.VariantChangeType(converted.get(), &v_, 0, VT_I4))) {
        throw RuntimeError(kTypeMismatch);
    }
    return converted.get()->lVal;
}

bool Variant::AsBool() {
    if (v_.vt == VT_BOOL) return v_.boolVal != VARIANT_FALSE;
    Variant converted(api_);
    if (FAILED(api_.oleaut32.VariantChangeType(converted.get(), &v_, 0, VT_BOOL))) {
        throw RuntimeError(kTypeMismatch);
    }
    return converted.get()->boolVal != VARIANT_FALSE;
}

Dispatch::~Dispatch() {
    if (object_) object_->Release();
}

bool Dispatch::TryCall(const wchar_t* member, WORD flags, const std::vector<DispatchArg>& args,
                       Variant& result, DispatchFailure& failure) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(member);
    HRESULT hr = object_->GetIDsOfNames(kNoInterface, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        failure = {static_cast<std::int32_t>(hr), 0, {}};
        return false;
    }
    Arguments values(api_, args);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{values.data(), nullptr, values.size(), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    EXCEPINFO info{};
    UINT argError = 0;
    hr = object_->Invoke(id, kNoInterface, LOCALE_USER_DEFAULT, flags, &params, result.get(), &info,
                         &argError);
    if (hr == DISP_E_EXCEPTION) {
        if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
        failure.result = static_cast<std::int32_t>(info.scode);
        failure.number = info.wCode;
        failure.description.clear();
        if (info.bstrDescription) {
            failure.description = Utf8FromWide(
                api_.kernel32, std::wstring_view(info.bstrDescription,
                                                 api_.oleaut32.SysStringLen(info.bstrDescription)));
        }
        api_.oleaut32.SysFreeString(info.bstrSource);
        api_.oleaut32.SysFreeString(info.bstrDescription);
        api_.oleaut32.SysFreeString(info.bstrHelpFile);
        return false;
    }
    if (FAILED(hr)) {
        failure = {static_cast<std::int32_t>(hr), 0, {}};
        return false;
    }
    return true;
}

void Dispatch::Call(const wchar_t* member, WORD flags, const std::vector<DispatchArg>& args,
                    Variant& result) {
    DispatchFailure failure;
    if (!TryCall(member, flags, args, result, failure)) throw failure.ToError();
}

std::unique_ptr<Dispatch> Dispatch::CallObject(const wchar_t* member,
                                               const std::vector<DispatchArg>& args) {
    Variant result(api_);
    Call(member, DISPATCH_METHOD, args, result);
    VARIANT* v = result.get();
    if (v->vt != VT_DISPATCH || !v->pdispVal) throw RuntimeError(kObjectNotSet);
    IDispatch* object = v->pdispVal;
    v->vt = VT_EMPTY;  // the reference moves to the new holder
    return std::make_unique<Dispatch>(api_, object);
}

}  // namespace pt::win32
