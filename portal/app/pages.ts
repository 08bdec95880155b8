// The page registry: every page id of the frame's table with the component that draws it, each loaded as its own
// chunk. A page without a component yet is null and the frame draws nothing in its place.
// Adding a page is one line: replace its null with lazy(() => import('../<feature>/pages/<Page>')).
import { lazy } from 'react';
import type { PageRegistry } from '../core/frame';

export const pages: PageRegistry = {
  dashboard: lazy(() => import('../ipo/pages/Dashboard')),
  'ipo-details': lazy(() => import('../ipo/pages/DetailPage')),
  settings: lazy(() => import('../profile/pages/SettingsPage')),
  login: lazy(() => import('../signin/pages/LoginPage')),
  otp: lazy(() => import('../signin/pages/OtpPage')),
  accounts: lazy(() => import('../accounts/pages/AccountsPage')),
  'add-accounts': lazy(() => import('../accounts/pages/AddAccountPage')),
  'edit-account': lazy(() => import('../accounts/pages/EditAccountPage')),
  bids: lazy(() => import('../bids/pages/BidsPage')),
  'apply-ipo': lazy(() => import('../bids/pages/ApplyPage')),
  'edit-bid': lazy(() => import('../bids/pages/EditBidPage')),
  'view-bid': lazy(() => import('../bids/pages/ViewBidPage')),
  allotment: lazy(() => import('../allotment/pages/AllotmentPage')),
  calendar: lazy(() => import('../ipo/pages/Calendar')),
  'form-print': lazy(() => import('../forms/pages/FormPrintPage')),
  profile: lazy(() => import('../profile/pages/ProfilePage')),
  'admin-users': lazy(() => import('../admin/pages/AdminUsersPage')),
  'admin-send-notification': lazy(() => import('../admin/pages/SendNotificationPage')),
  'edit-ipo': lazy(() => import('../admin/pages/EditIpoPage')),
  gmp: lazy(() => import('../admin/pages/GmpPage')),
  'allotment-out': lazy(() => import('../admin/pages/AllotmentOutPage')),
  'application-counter': lazy(() => import('../admin/pages/ApplicationCounterPage')),
  'app-version': lazy(() => import('../admin/pages/AppVersionPage')),
};
