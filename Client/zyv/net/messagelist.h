// The game protocol's messages, one line each, in ascending order of id. Everything
// else about them (the id enum, the names, the sizes that records are checked against,
// the dispatch table) is expanded from this list, so a message is described once.
//
// ZYV_MESSAGE(id, name, direction, connections, sent, received, item, drain)
//   direction    ToServer, ToClient or Both
//   connections  the connections it travels on: Login, Game, Relay, Messenger, Peer
//   sent         payload bytes as the client sends it; -1 when it never does
//   received     payload bytes as the client receives it (the fixed part of a list);
//                -1 when it never arrives or has no layout
//   item         bytes of each entry after the fixed part of a list or text; 0 for none
//   drain        what its arrival does to the frame's receive pump: Ends (the id becomes
//                the frame's event code), GoesOn, or Sent for messages only sent
#pragma once

// clang-format off
#define ZYV_MESSAGES(X) \
  X(    1, MSG_RELAY_LOGIN,         ToServer, Relay,          54,   -1,   0, Sent  ) \
  X(    2, MSG_RELAY_LOGIN_RESULT,  ToClient, Relay,          -1,    1,   0, GoesOn) \
  X( 1000, MSG_VERSION_CHECK,       ToServer, Login,          25,   -1,   0, Sent  ) \
  X( 1001, MSG_VERSION_RESULT,      ToClient, Login,          -1,    1,   1, GoesOn) \
  X( 2001, MSG_LOGIN,               ToServer, Login,         139,   -1,   0, Sent  ) \
  X( 2002, MSG_LOGIN_RESULT,        ToClient, Login,          -1,    1,   1, GoesOn) \
  X( 3001, MSG_SERVER_ADDRESSES,    ToClient, Login,          -1,   46,   0, GoesOn) \
  X( 5002, MSG_RELAY_PING,          Both,     Relay,           4,    4,   0, GoesOn) \
  X( 8000, MSG_GAME_LOGIN,          ToServer, Game,           55,   -1,   0, Sent  ) \
  X( 8001, MSG_GAME_LOGIN_RESULT,   ToClient, Game,           -1,    1,   0, GoesOn) \
  X( 8002, MSG_PLAYER_INFO,         ToClient, Game,           -1,   86,   0, GoesOn) \
  X( 8003, MSG_ROOM_LIST_REQ,       ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8004, MSG_ROOM_LIST,           ToClient, Game,           -1,    3,  36, Ends  ) \
  X( 8005, MSG_VALUE_LISTS,         ToClient, Game,           -1,    4,   2, GoesOn) \
  X( 8006, MSG_LOBBY_NOTICE,        ToClient, Game,           -1,    0,   0, Ends  ) \
  X( 8009, MSG_AVATAR_SELECT,       ToServer, Game,           28,   -1,   0, Sent  ) \
  X( 8010, MSG_AVATAR_RESULT,       ToClient, Game,           -1,   26,   0, Ends  ) \
  X( 8012, MSG_ROOM_CREATE,         ToServer, Game,           40,   -1,   0, Sent  ) \
  X( 8013, MSG_ROOM_ENTER_RESULT,   ToClient, Game,           -1,   47,   0, Ends  ) \
  X( 8014, MSG_ROOM_ADDED,          ToClient, Game,           -1,    0,   0, GoesOn) \
  X( 8015, MSG_ROOM_JOIN,           ToServer, Game,           14,   -1,   0, Sent  ) \
  X( 8016, MSG_ROOM_JOINED,         ToClient, Game,           -1,    2,   0, Ends  ) \
  X( 8017, MSG_ROOM_MEMBER,         ToClient, Game,           -1,  110,   0, Ends  ) \
  X( 8018, MSG_LOBBY_KIND_A,        ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8019, MSG_ROOM_ENTERED,        ToClient, Game,           -1,    1,   0, GoesOn) \
  X( 8020, MSG_ROOM_INFO,           ToClient, Game,           -1,   36,  35, Ends  ) \
  X( 8021, MSG_ROOM_HOST,           ToClient, Game,           -1,    4,   0, Ends  ) \
  X( 8022, MSG_ROOM_REMOVED,        ToClient, Game,           -1,    4,   0, Ends  ) \
  X( 8023, MSG_RETURN,              ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8024, MSG_RETURN_RESULT,       ToClient, Game,           -1,    1,   0, GoesOn) \
  X( 8026, MSG_QUIT,                ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8027, MSG_ROOM_LEFT,           ToClient, Game,           -1,    1,   0, Ends  ) \
  X( 8028, MSG_ROOM_USER_LEFT,      ToClient, Game,           -1,    4,   0, Ends  ) \
  X( 8029, MSG_READY,               Both,     Game,            5,    5,   0, Ends  ) \
  X( 8030, MSG_GAME_START,          Both,     Game,            2,    2,   0, Ends  ) \
  X( 8031, MSG_LOAD_DONE,           ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8032, MSG_UNNAMED_8032,        ToClient, Game,           -1,   -1,   0, Ends  ) \
  X( 8033, MSG_MATCH_RESULT,        ToClient, Game,           -1,    1,  27, Ends  ) \
  X( 8034, MSG_CHAT,                Both,     Game,          163,  167,   0, Ends  ) \
  X( 8035, MSG_PEER_STATE,          Both,     Relay | Peer,   24,   24,   0, GoesOn) \
  X( 8036, MSG_SHOT,                ToClient, Game,           -1,   24,   0, GoesOn) \
  X( 8037, MSG_PEER_POSITION,       Both,     Relay | Peer,   34,   34,   0, GoesOn) \
  X( 8040, MSG_CUBE_PUSH,           ToClient, Game,           -1,   31,   0, GoesOn) \
  X( 8041, MSG_KILL_LINE,           ToClient, Game,           -1,    9,   0, GoesOn) \
  X( 8042, MSG_FIRE,                Both,     Game,           32,   32,   0, GoesOn) \
  X( 8043, MSG_ROCKET_HIT,          Both,     Game,           23,   23,   0, GoesOn) \
  X( 8044, MSG_CUBE_IMPACT,         Both,     Game,           31,   31,   0, GoesOn) \
  X( 8045, MSG_CUBE_POSITION,       Both,     Game,           20,   20,   0, GoesOn) \
  X( 8048, MSG_BOOST,               Both,     Game,            5,    5,   0, GoesOn) \
  X( 8049, MSG_LOAD_PROGRESS,       Both,     Game,            5,    5,   0, GoesOn) \
  X( 8053, MSG_LOCATION,            ToClient, Game,           -1,    1,   0, Ends  ) \
  X( 8055, MSG_PLAYER_STATUS,       ToClient, Game,           -1,    6,   0, GoesOn) \
  X( 8056, MSG_RESULT,              ToClient, Game,           -1,    2,   0, Ends  ) \
  X( 8058, MSG_HEARTBEAT,           Both,     Game,            4,    4,   0, GoesOn) \
  X( 8059, MSG_STAGE_SELECT,        ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8060, MSG_STAGE_CHANGED,       ToClient, Game,           -1,    1,   0, Ends  ) \
  X( 8061, MSG_VALUE_LIST_ADD,      ToClient, Game,           -1,    1,   0, GoesOn) \
  X( 8062, MSG_PEER_LIST,           ToClient, Game,           -1,    1,  36, GoesOn) \
  X( 8072, MSG_UNNAMED_8072,        ToClient, Peer,           -1,   -1,   0, GoesOn) \
  X( 8090, MSG_STATE_POINT,         ToServer, Game,           13,   -1,   0, Sent  ) \
  X( 8091, MSG_ITEM_CREATE,         ToClient, Game,           -1,   20,   0, GoesOn) \
  X( 8092, MSG_ITEM_PICKUP,         ToServer, Game,            5,   -1,   0, Sent  ) \
  X( 8093, MSG_ITEM_TAKEN,          ToClient, Game,           -1,   26,   0, GoesOn) \
  X( 8094, MSG_CONTROL_VALUE,       ToServer, Game,            4,   -1,   0, Sent  ) \
  X( 8095, MSG_ITEM_USED,           ToClient, Game,           -1,    9,   0, GoesOn) \
  X( 8096, MSG_ITEM_END,            ToClient, Game,           -1,    8,   0, GoesOn) \
  X( 8098, MSG_PLAYER_EVENT,        ToServer, Game,            4,   -1,   0, Sent  ) \
  X( 8100, MSG_CONTROL_BYTE,        ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8101, MSG_ARM_CHANGE,          ToClient, Game,           -1,    9,   0, Ends  ) \
  X( 8103, MSG_ARM_SELECT,          ToClient, Game,           -1,    4,   0, GoesOn) \
  X( 8104, MSG_MY_EQUIPMENT,        ToClient, Game,           -1,   61,   0, Ends  ) \
  X( 8110, MSG_TEAM_SELECT,         ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8111, MSG_TEAM_CHANGED,        ToClient, Game,           -1,    5,   0, Ends  ) \
  X( 8112, MSG_LOBBY_KIND_B,        ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8113, MSG_TEAM_MATCH_RESULT,   ToClient, Game,           -1,    6,  27, Ends  ) \
  X( 8114, MSG_ROOM_PAGE_REQ,       ToServer, Game,            3,   -1,   0, Sent  ) \
  X( 8115, MSG_KICK,                ToServer, Game,            4,   -1,   0, Sent  ) \
  X( 8116, MSG_TIME,                ToClient, Game,           -1,    2,   0, Ends  ) \
  X( 8117, MSG_FLATTENED,           Both,     Game,            9,    9,   0, GoesOn) \
  X( 8118, MSG_RESULT_VALUES,       ToClient, Game,           -1,    1,   5, GoesOn) \
  X( 8119, MSG_RADAR_ALERT,         Both,     Game,            5,    5,   0, GoesOn) \
  X( 8121, MSG_SCALE,               ToClient, Game,           -1,    6,   0, GoesOn) \
  X( 8122, MSG_ARM_VALUE,           ToServer, Game,            5,   -1,   0, Sent  ) \
  X( 8123, MSG_HP,                  ToClient, Game,           -1,    7,   0, GoesOn) \
  X( 8124, MSG_PLAYER_FLAG_OFF,     ToClient, Game,           -1,    4,   0, GoesOn) \
  X( 8125, MSG_BOMB_CHAIN,          ToClient, Game,           -1,    4,   0, GoesOn) \
  X( 8126, MSG_MENU_BUTTON_2,       ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8127, MSG_SHOP_LIST_REQ,       ToServer, Game,            2,   -1,   0, Sent  ) \
  X( 8128, MSG_SHOP_LIST,           ToClient, Game,           -1,    2,  26, Ends  ) \
  X( 8129, MSG_SHOP_BUY_REQ,        ToServer, Game,            5,   -1,   0, Sent  ) \
  X( 8130, MSG_UNNAMED_8130,        ToClient, Game,           -1,   -1,   0, Ends  ) \
  X( 8131, MSG_ITEM_CONFIRM,        ToServer, Game,           33,   -1,   0, Sent  ) \
  X( 8132, MSG_PURCHASE_INFO,       ToClient, Game,           -1,   83,   0, Ends  ) \
  X( 8133, MSG_MENU_BUTTON_3,       ToServer, Game,            5,   -1,   0, Sent  ) \
  X( 8134, MSG_ITEM_LIST_REQ,       ToServer, Game,            3,   -1,   0, Sent  ) \
  X( 8135, MSG_ITEM_LIST,           ToClient, Game,           -1,    1,  44, Ends  ) \
  X( 8136, MSG_ITEM_DELETE,         ToServer, Game,            4,   -1,   0, Sent  ) \
  X( 8137, MSG_EQUIP_REQ,           ToServer, Game,            7,   -1,   0, Sent  ) \
  X( 8138, MSG_EQUIP_CHANGED,       ToClient, Game,           -1,   16,   0, Ends  ) \
  X( 8139, MSG_DISGUISE_END,        Both,     Game,            4,    4,   0, GoesOn) \
  X( 8143, MSG_PLAYER_SUMMARY,      ToClient, Game,           -1,  107,   0, GoesOn) \
  X( 8150, MSG_MENU_BUTTON_1,       ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8151, MSG_TUTORIAL_START,      ToClient, Game,           -1,    5,   0, Ends  ) \
  X( 8152, MSG_TUTORIAL_PROGRESS,   ToServer, Game,            8,   -1,   0, Sent  ) \
  X( 8153, MSG_TUTORIAL_RESULT,     ToClient, Game,           -1,   30,   8, Ends  ) \
  X( 8154, MSG_PRESENT_LIST,        ToClient, Game,           -1,    4, 130, Ends  ) \
  X( 8155, MSG_STATS,               ToClient, Game,           -1,   14,  16, Ends  ) \
  X( 8156, MSG_FREEZE,              ToClient, Game,           -1,    5,   0, GoesOn) \
  X( 8159, MSG_STATUS,              ToClient, Game,           -1,    7,   0, GoesOn) \
  X( 8161, MSG_EVENT_OBJECT,        Both,     Game,            6,    6,   0, GoesOn) \
  X( 8170, MSG_MATCH_VALUES,        ToClient, Game,           -1,    8,   0, GoesOn) \
  X( 8172, MSG_COUNTERS_B,          ToClient, Game,           -1,    2,   0, GoesOn) \
  X( 8173, MSG_COUNTERS_A,          ToClient, Game,           -1,    4,   0, GoesOn) \
  X( 8175, MSG_ROOM_MODE,           Both,     Game,            1,    1,   0, GoesOn) \
  X( 8178, MSG_PRESENT_REQ,         ToServer, Game,           95,   -1,   0, Sent  ) \
  X( 8180, MSG_PRESENT_ACTION,      ToServer, Game,            9,   -1,   0, Sent  ) \
  X( 8182, MSG_PRESENT_LIST_REQ,    ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 8183, MSG_RELAY_ADDRESS,       ToClient, Game,           -1,   23,   0, GoesOn) \
  X( 8187, MSG_ORDER_LIST,          ToClient, Game,           -1,    1,   8, GoesOn) \
  X( 8191, MSG_PUSH_COUNT,          ToServer, Game,            2,   -1,   0, Sent  ) \
  X( 8192, MSG_TEAM_COUNTERS,       ToClient, Game,           -1,    2,   0, GoesOn) \
  X( 8193, MSG_ZOOM,                Both,     Game,            5,    5,   0, GoesOn) \
  X( 8194, MSG_EQUIPMENT_LIST,      ToClient, Game,           -1,    1,  61, Ends  ) \
  X( 8195, MSG_STATS_UPDATE,        ToClient, Game,           -1,    1,  94, GoesOn) \
  X( 8197, MSG_MEMBER_BYTE,         Both,     Game,            5,    5,   0, Ends  ) \
  X( 8198, MSG_AMMO,                ToClient, Game,           -1,    1,   0, GoesOn) \
  X( 8199, MSG_MONEY,               ToClient, Game,           -1,    9,   0, Ends  ) \
  X( 8200, MSG_STAGE_RESET,         ToClient, Game,           -1,    0,   0, GoesOn) \
  X( 8201, MSG_SPECIAL_STATE,       Both,     Game,            5,    5,   0, Ends  ) \
  X( 8202, MSG_SPECIAL_GAUGE,       ToClient, Game,           -1,    2,   0, Ends  ) \
  X( 8300, MSG_INVENTORY_BUTTON,    ToServer, Game,            8,   -1,   0, Sent  ) \
  X( 8301, MSG_UPGRADE_COUNTS,      ToClient, Game,           -1,    5,   0, Ends  ) \
  X( 8302, MSG_UPGRADE_REMOVE,      Both,     Game,           17,   17,   0, GoesOn) \
  X( 8700, MSG_PEER_HELLO,          ToServer, Peer,           27,   -1,   0, Sent  ) \
  X( 8703, MSG_PEER_PING,           Both,     Peer,            4,    4,   0, GoesOn) \
  X( 8704, MSG_PEER_PONG,           Both,     Peer,            4,    4,   0, GoesOn) \
  X( 8705, MSG_ROOM_CHANGED,        ToClient, Game,           -1,   10,   0, Ends  ) \
  X( 9001, MSG_MSGR_LOGIN,          ToServer, Messenger,      73,   -1,   0, Sent  ) \
  X( 9002, MSG_MSGR_LOGIN_RESULT,   ToClient, Messenger,      -1,    1,   0, GoesOn) \
  X( 9004, MSG_FRIEND_LIST_REQ,     ToServer, Messenger,       1,   -1,   0, Sent  ) \
  X( 9005, MSG_FRIEND_LIST,         ToClient, Messenger,      -1,    1,  51, Ends  ) \
  X( 9006, MSG_FRIEND_ADD,          ToServer, Messenger,      60,   -1,   0, Sent  ) \
  X( 9007, MSG_FRIEND_REQUEST,      ToClient, Messenger,      -1,   60,   0, Ends  ) \
  X( 9008, MSG_FRIEND_REPLY_1,      ToServer, Messenger,      29,   -1,   0, Sent  ) \
  X( 9009, MSG_FRIEND_REPLY_2,      ToServer, Messenger,      29,   -1,   0, Sent  ) \
  X( 9014, MSG_FRIEND_DELETE,       ToServer, Messenger,      21,   -1,   0, Sent  ) \
  X( 9015, MSG_FIND_USER,           ToServer, Messenger,      21,   -1,   0, Sent  ) \
  X( 9019, MSG_MSGR_INVITE,         ToServer, Messenger,      49,   -1,   0, Sent  ) \
  X( 9020, MSG_ROOM_INVITE,         ToClient, Messenger,      -1,   49,   0, Ends  ) \
  X( 9021, MSG_MSGR_CHAT,           ToServer, Messenger,     152,   -1,   0, Sent  ) \
  X( 9022, MSG_MSGR_MESSAGE,        ToClient, Messenger,      -1,  152,   0, Ends  ) \
  X( 9024, MSG_MSGR_SESSION,        ToClient, Messenger,      -1,    2,   0, Ends  ) \
  X( 9027, MSG_MSGR_STATUS,         ToServer, Messenger,       6,   -1,   0, Sent  ) \
  X( 9031, MSG_USER_INFO,           ToClient, Messenger,      -1,  112,   0, Ends  ) \
  X( 9034, MSG_ROOM_INVITE_ANY,     ToServer, Messenger,      29,   -1,   0, Sent  ) \
  X( 9035, MSG_SERVER_VALUE,        ToClient, Game,           -1,    1,   0, GoesOn) \
  X( 9050, MSG_USER_LIST,           ToClient, Messenger,      -1, 1032,   0, GoesOn) \
  X( 9051, MSG_USER_LIST_REQ,       ToServer, Messenger,       5,   -1,   0, Sent  ) \
  X( 9301, MSG_EVENT_TABLE,         ToClient, Game,           -1,    1,   2, GoesOn) \
  X( 9302, MSG_EVENT_INFO,          ToClient, Game,           -1,    2,   0, Ends  ) \
  X( 9303, MSG_EVENT_INFO_LONG,     ToClient, Game,           -1,   17,   0, Ends  ) \
  X( 9304, MSG_RESULT_DONE,         ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 9401, MSG_BEANS_ADD,           ToServer, Game,            7,   -1,   0, Sent  ) \
  X( 9402, MSG_UPGRADE_PAUSE,       ToServer, Game,            5,   -1,   0, Sent  ) \
  X( 9403, MSG_FACTORY_REQ,         ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 9404, MSG_BEANS_ADD_NEW,       ToServer, Game,            7,   -1,   0, Sent  ) \
  X( 9405, MSG_UPGRADE_STATE,       ToClient, Game,           -1,   17,   0, Ends  ) \
  X( 9406, MSG_UPGRADE_SELECT,      ToServer, Game,            6,   -1,   0, Sent  ) \
  X( 9407, MSG_UPGRADE_STEP_RESULT, ToClient, Game,           -1,    9,   0, GoesOn) \
  X( 9419, MSG_COUPON,              ToServer, Game,           21,   -1,   0, Sent  ) \
  X( 9421, MSG_FACTORY_BUTTON,      ToServer, Game,            1,   -1,   0, Sent  ) \
  X( 9422, MSG_UPGRADE_TABLE,       ToClient, Game,           -1,    1, 192, GoesOn) \
  X( 9424, MSG_TEAM_LIST,           ToClient, Game,           -1,    1,   5, GoesOn)
// clang-format on
