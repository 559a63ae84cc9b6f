#include "shared/RuntimeError.h"

#include <new>
#include <utility>

namespace pt {

namespace {

struct Entry {
    std::int32_t number;
    const char* description;
};

// The standard descriptions, in the register of the platform's own error texts.
constexpr Entry kDescriptions[] = {
    {kInvalidArgument, "プロシージャの呼び出し、または引数が不正です。"},
    {kOverflow, "オーバーフローしました。"},
    {kOutOfMemory, "メモリが不足しています。"},
    {kSubscriptOutOfRange, "インデックスが有効範囲にありません。"},
    {kTypeMismatch, "型が一致しません。"},
    {kDllLoadError, "DLL 読み込みエラーです。"},
    {kBadFileNameOrNumber, "ファイル名または番号が不正です。"},
    {kFileNotFound, "ファイルが見つかりません。"},
    {kFileAlreadyOpen, "ファイルは既に開かれています。"},
    {kDeviceIoError, "デバイス I/O エラーです。"},
    {kFileAlreadyExists, "既に同名のファイルが存在しています。"},
    {kDiskFull, "ディスクの空き容量が不足しています。"},
    {kInputPastEndOfFile, "ファイルにこれ以上データがありません。"},
    {kTooManyFiles, "ファイルが多すぎます。"},
    {kDeviceUnavailable, "デバイスが準備されていません。"},
    {kPermissionDenied, "書き込みできません。"},
    {kDiskNotReady, "ディスクが準備されていません。"},
    {kPathFileAccessError, "パス名が無効です。"},
    {kPathNotFound, "パスが見つかりません。"},
    {kObjectNotSet, "オブジェクト変数または With ブロック変数が設定されていません。"},
    {kCannotCreateObject, "ActiveX コンポーネントはオブジェクトを作成できません。"},
    {kInvalidPicture, "ピクチャが不正です。"},
    {kDllEntryNotFound, "DLL のエントリ ポイントが見つかりません。"},
};

}  // namespace

std::string StandardDescription(std::int32_t number) {
    for (const Entry& e : kDescriptions) {
        if (e.number == number) return e.description;
    }
    return {};
}

RuntimeError::RuntimeError(std::int32_t number)
    : number_(number), description_(StandardDescription(number)) {}

RuntimeError::RuntimeError(std::int32_t number, std::string description)
    : number_(number), description_(std::move(description)) {}

RuntimeError::RuntimeError(const RuntimeError&) = default;
RuntimeError::RuntimeError(RuntimeError&&) noexcept = default;
RuntimeError& RuntimeError::operator=(const RuntimeError&) = default;
RuntimeError& RuntimeError::operator=(RuntimeError&&) noexcept = default;
RuntimeError::~RuntimeError() = default;

RuntimeError ErrorInFlight() {
    try {
        throw;
    } catch (const RuntimeError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return RuntimeError(kOutOfMemory);
    }
}

}  // namespace pt
