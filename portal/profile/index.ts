// Public surface of the profile feature: the notification bell for the frame, and the users and notifications
// operations (plugged into the service client on import) with their models.
import './api';

export { NotificationBell } from './components/NotificationBell';
export type {
  AppNotification,
  BroadcastFilter,
  BroadcastRequest,
  NotificationPage,
  Profile,
  ProfileUpdate,
  SendResult,
  UserDetails,
} from './api';
