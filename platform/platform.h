// The services of the phone that the program's logic uses, handed to it as
// one bundle. Each pointer may be null when the phone lacks the service;
// logic then switches the feature off as a phone without it would.
#pragma once

#include "platform/clock.h"
#include "platform/contact_store.h"
#include "platform/device_info.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/imaging.h"
#include "platform/notifications.h"
#include "platform/record_database.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sim_phone_book.h"
#include "platform/sound.h"
#include "platform/telephony.h"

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
};

}  // namespace orvane
