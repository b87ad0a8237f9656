/*
 * Runs each ZNSTray call as a lambda through the host's Call and returns its result with the given
 * type. The lambdas capture the arguments by reference, so the strings and their c_str pointers
 * must last until Call returns the result. Register needs no tray object: it calls the function
 * that the host's Register returns, with the version.
 */
#include "TrayCalls.h"

ZNSTray* TrayCalls::Register(InterfaceVersion version) {
    return host_.Call<ZNSTray*>([&] { return host_.Register()(version); });
}

int TrayCalls::Release() {
    return host_.Call<int>([&] { return tray_->Release(); });
}

int TrayCalls::CreateIcon(const std::wstring& iconFile, const std::wstring& tipText) {
    return host_.Call<int>([&] { return tray_->CreateIcon(iconFile.c_str(), tipText.c_str()); });
}

int TrayCalls::SetIcon(const wchar_t* iconName) {
    return host_.Call<int>([&] { return tray_->SetIcon(iconName); });
}

int TrayCalls::SetTipText(const std::wstring& tipText) {
    return host_.Call<int>([&] { return tray_->SetTipText(tipText.c_str()); });
}

int TrayCalls::HideIcon() {
    return host_.Call<int>([&] { return tray_->HideIcon(); });
}

int TrayCalls::ShowIcon() {
    return host_.Call<int>([&] { return tray_->ShowIcon(); });
}

int TrayCalls::RemoveIcon() {
    return host_.Call<int>([&] { return tray_->RemoveIcon(); });
}

int TrayCalls::ReshowIcon() {
    return host_.Call<int>([&] { return tray_->ReshowIcon(); });
}

int TrayCalls::SetEventCallback(TrayEventCallback callback) {
    return host_.Call<int>([&] { return tray_->SetEventCallback(callback); });
}

int TrayCalls::SetDeviceList(const std::string& json) {
    return host_.Call<int>([&] { return tray_->SetDeviceList(json.c_str()); });
}

int TrayCalls::OnHostEvent(int code, const std::string& json) {
    return host_.Call<int>([&] { return tray_->OnHostEvent(code, json.c_str()); });
}
