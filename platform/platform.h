// The services of the phone that the program's logic uses, handed to it as
// one bundle. Each pointer may be null when the phone lacks the service;
// logic then switches the feature off as a phone without it would.
#pragma once

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/contact_store.h"
#include "platform/device_info.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/imaging.h"
#include "platform/internet.h"
#include "platform/libraries.h"
#include "platform/notifications.h"
#include "platform/power.h"
#include "platform/processes.h"
#include "platform/radio.h"
#include "platform/record_database.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/shell_ui.h"
#include "platform/sim_phone_book.h"
#include "platform/sms.h"
#include "platform/sound.h"
#include "platform/telephony.h"
#include "platform/window_system.h"

namespace orvane {

struct Platform {
  FileSystem* files = nullptr;
  Registry* registry = nullptr;
  Clock* clock = nullptr;
  Shell* shell = nullptr;
  DeviceInfo* info = nullptr;
  CallRequester* calls = nullptr;
  EventService* events = nullptr;
  Notifications* notifications = nullptr;
  EventSounds* sounds = nullptr;
  RecordStore* records = nullptr;
  ContactStore* contacts = nullptr;
  SimPhoneBook* sim = nullptr;
  Imaging* imaging = nullptr;
  Clipboard* clipboard = nullptr;
  Libraries* libraries = nullptr;
  // Programs of the phone's file system started as processes, and the
  // internet client; present in the programs that start or download.
  Processes* processes = nullptr;
  Internet* internet = nullptr;
  // The live phone's services: present only in the program that shows the
  // phone (and, for windows, in programs that reach it through the phone).
  WindowSystem* windows = nullptr;
  ShellUi* shellUi = nullptr;
  Telephony* telephony = nullptr;
  Radio* radio = nullptr;
  Sms* sms = nullptr;
  NotificationLeds* leds = nullptr;
  DisplayPower* display = nullptr;
  PhoneDevices* phoneDevices = nullptr;
  SystemSounds* systemSounds = nullptr;
  MediaPlayerLibrary* mediaPlayers = nullptr;
};

}  // namespace orvane
