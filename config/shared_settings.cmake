# Settings shared by the desktop shell, the portal build and the local service: config/vellora.json. The portal
# build reads the same file (portal/core/config/settings.ts), so the code bases cannot drift apart.
#
# Sets, for the CMakeLists that include this file:
#   VELLORA_SERVICE_PORT            the local service's default port
#   VELLORA_ADMIN_MOBILES           the default administrator mobiles, comma-separated
#   VELLORA_ASSET_ORIGIN            the origin the shell serves the embedded portal from
#   VELLORA_PUBLIC_PORTAL_URL       the portal's public web address
#   VELLORA_PRODUCT_SITE_URL        the product's web site
# The two addresses may be given for a release build as environment variables of the same names, which the
# portal build reads too, so one variable changes both the shell and the portal.
set(VELLORA_SHARED_SETTINGS_FILE ${CMAKE_CURRENT_LIST_DIR}/vellora.json)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELLORA_SHARED_SETTINGS_FILE})
file(READ ${VELLORA_SHARED_SETTINGS_FILE} _vellora_settings)

function(_vellora_setting variable key)
  string(JSON value ERROR_VARIABLE error GET "${_vellora_settings}" ${key})
  if(error)
    message(FATAL_ERROR "${VELLORA_SHARED_SETTINGS_FILE}: ${key}: ${error}")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

_vellora_setting(VELLORA_SERVICE_PORT servicePort)
if(NOT VELLORA_SERVICE_PORT MATCHES "^[0-9]+$" OR VELLORA_SERVICE_PORT GREATER 65535)
  message(FATAL_ERROR "${VELLORA_SHARED_SETTINGS_FILE}: servicePort must be a port number, not ${VELLORA_SERVICE_PORT}")
endif()

string(JSON _count LENGTH "${_vellora_settings}" adminMobiles)
set(VELLORA_ADMIN_MOBILES "")
if(_count GREATER 0)
  math(EXPR _last "${_count} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _mobile GET "${_vellora_settings}" adminMobiles ${_i})
    if(NOT _mobile MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
      message(FATAL_ERROR "${VELLORA_SHARED_SETTINGS_FILE}: adminMobiles: \"${_mobile}\" is not a 10-digit mobile number")
    endif()
    list(APPEND VELLORA_ADMIN_MOBILES ${_mobile})
  endforeach()
endif()
list(JOIN VELLORA_ADMIN_MOBILES "," VELLORA_ADMIN_MOBILES)

_vellora_setting(VELLORA_ASSET_ORIGIN assetOrigin)
if(NOT VELLORA_ASSET_ORIGIN MATCHES "^vellora://[a-z0-9.-]+$")
  message(FATAL_ERROR "${VELLORA_SHARED_SETTINGS_FILE}: assetOrigin must be vellora://<host>, not ${VELLORA_ASSET_ORIGIN}")
endif()

foreach(_pair "VELLORA_PUBLIC_PORTAL_URL;publicPortalUrl" "VELLORA_PRODUCT_SITE_URL;productSiteUrl")
  list(GET _pair 0 _variable)
  list(GET _pair 1 _key)
  _vellora_setting(${_variable} ${_key})
  if(NOT "$ENV{${_variable}}" STREQUAL "")
    set(${_variable} "$ENV{${_variable}}")
  endif()
  if(NOT ${_variable} MATCHES "^https?://[^ ]+$")
    message(FATAL_ERROR "${_variable} must be an http(s) address, not \"${${_variable}}\"")
  endif()
endforeach()
