// The sidebar: main entries with a sliding highlight, store badges, and the footer (confidential switch,
// the administrators' group, profile, settings, logout or login).
import { useLayoutEffect, useRef, useState, type ComponentType } from 'react';
import { AmbientBackdrop } from '../ambience';
import { settings } from '../config';
import { logger } from '../api/log';
import {
  AccountsIcon,
  AllotmentIcon,
  AppleIcon,
  BellIcon,
  BidsIcon,
  CheckListIcon,
  ChevronIcon,
  CounterIcon,
  DashboardIcon,
  EditIcon,
  LoginIcon,
  LogoutIcon,
  PhoneIcon,
  PlayIcon,
  SettingsIcon,
  TrendIcon,
  UserIcon,
} from './icons';
import { Logo } from './Logo';
import { logoutEvent, navigateEvent, showLoginPromptEvent, type NavigateDetail } from './pages';

interface Entry {
  id: string;
  label: string;
  icon: ComponentType;
}

const mainEntries: readonly Entry[] = [
  { id: 'dashboard', label: 'IPO Dashboard', icon: DashboardIcon },
  { id: 'accounts', label: 'Accounts', icon: AccountsIcon },
  { id: 'bids', label: 'IPO Bids', icon: BidsIcon },
  { id: 'allotment', label: 'Allotment', icon: AllotmentIcon },
];

interface AdminEntry extends Entry {
  page: string;
}

const adminEntries: readonly AdminEntry[] = [
  { id: 'notifications', page: 'admin-send-notification', label: 'Notifications', icon: BellIcon },
  { id: 'edit-ipo', page: 'edit-ipo', label: 'Edit IPO Details', icon: EditIcon },
  { id: 'gmp', page: 'gmp', label: 'GMP', icon: TrendIcon },
  { id: 'allotment-out', page: 'allotment-out', label: 'Allotment Out', icon: CheckListIcon },
  { id: 'application-counter', page: 'application-counter', label: 'Application Counter', icon: CounterIcon },
  { id: 'app-version', page: 'app-version', label: 'App Version', icon: PhoneIcon },
];

const adminNavItems = new Set(adminEntries.map((e) => e.id));
const publicSidebarPages = new Set(['dashboard', 'settings']);

const log = logger('');

function raise(name: string, detail: NavigateDetail): void {
  window.dispatchEvent(new CustomEvent<NavigateDetail>(name, { detail }));
}

export interface SidebarProps {
  navItem: string;
  signedIn: boolean;
  admin: boolean;
  open: boolean;
  /** The confidential mode switch, supplied by the composition root. */
  confidentialSwitch?: React.ReactNode;
  /** The notification bell beside the logo (signed-in users), supplied by the composition root. */
  bell?: React.ReactNode;
}

export function Sidebar({ navItem, signedIn, admin, open, confidentialSwitch, bell }: SidebarProps) {
  const listRef = useRef<HTMLUListElement>(null);
  const [bar, setBar] = useState<{ top: number; height: number } | null>(null);
  const [groupOpen, setGroupOpen] = useState(() => adminNavItems.has(navItem));
  // Arriving on one of the group's pages opens the group; its button still closes it afterwards.
  const [seenNavItem, setSeenNavItem] = useState(navItem);
  if (navItem !== seenNavItem) {
    setSeenNavItem(navItem);
    if (adminNavItems.has(navItem)) setGroupOpen(true);
  }
  const activeIndex = mainEntries.findIndex((e) => e.id === navItem);

  useLayoutEffect(() => {
    const item = activeIndex >= 0 ? listRef.current?.children[activeIndex] : undefined;
    if (item instanceof HTMLElement) setBar({ top: item.offsetTop, height: item.offsetHeight });
    else setBar((previous) => previous); // keep the last place so the bar fades out where it was
  }, [activeIndex]);

  const openEntry = (id: string, page: string) => {
    if (!signedIn && !publicSidebarPages.has(page)) {
      log.info(`Access to protected sidebar item ${id} blocked. Triggering login prompt.`);
      raise(showLoginPromptEvent, { page, navItem: id });
      return;
    }
    raise(navigateEvent, { page, navItem: id });
  };

  return (
    <aside className={`v-sidebar${open ? ' v-sidebar--open' : ''}`} aria-label="Main navigation">
      <AmbientBackdrop />
      <div className="v-sidebar__logo">
        <Logo />
        {signedIn ? bell : null}
      </div>
      <nav className="v-sidebar__main">
        <span
          className={`v-sidebar__bar${activeIndex >= 0 ? ' v-sidebar__bar--shown' : ''}`}
          style={bar ? { transform: `translateY(${String(bar.top)}px)`, height: bar.height } : undefined}
          aria-hidden="true"
        />
        <ul ref={listRef} className="v-sidebar__list">
          {mainEntries.map(({ id, label, icon: EntryIcon }) => (
            <li key={id}>
              <button
                type="button"
                className={`v-sidebar__entry${navItem === id ? ' v-sidebar__entry--active' : ''}`}
                aria-current={navItem === id ? 'page' : undefined}
                data-tour={`nav-${id}`}
                onClick={() => openEntry(id, id)}
              >
                <EntryIcon />
                <span>{label}</span>
              </button>
            </li>
          ))}
        </ul>
      </nav>

      {!admin && (
        <div className="v-sidebar__stores">
          <a className="v-store-badge" href={settings.appStoreUrl} target="_blank" rel="noopener noreferrer">
            <AppleIcon />
            <span>
              <small>Download on the</small> App Store
            </span>
          </a>
          <a className="v-store-badge" href={settings.playStoreUrl} target="_blank" rel="noopener noreferrer">
            <PlayIcon />
            <span>
              <small>Get it on</small> Google Play
            </span>
          </a>
        </div>
      )}

      <div className="v-sidebar__footer">
        {confidentialSwitch}
        {admin && (
          <div className="v-sidebar__group">
            <button
              type="button"
              className="v-sidebar__entry v-sidebar__group-toggle"
              aria-expanded={groupOpen}
              onClick={() => setGroupOpen(!groupOpen)}
            >
              <span>IPO Management</span>
              <span className={`v-sidebar__chevron${groupOpen ? ' v-sidebar__chevron--open' : ''}`}>
                <ChevronIcon />
              </span>
            </button>
            {groupOpen && (
              <ul className="v-sidebar__list v-sidebar__group-list">
                {adminEntries.map(({ id, page, label, icon: EntryIcon }) => (
                  <li key={id}>
                    <button
                      type="button"
                      className={`v-sidebar__entry${navItem === id ? ' v-sidebar__entry--active' : ''}`}
                      aria-current={navItem === id ? 'page' : undefined}
                      onClick={() => raise(navigateEvent, { page, navItem: id })}
                    >
                      <EntryIcon />
                      <span>{label}</span>
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </div>
        )}
        <button
          type="button"
          className={`v-sidebar__entry${navItem === 'profile' ? ' v-sidebar__entry--active' : ''}`}
          aria-current={navItem === 'profile' ? 'page' : undefined}
          onClick={() => openEntry('profile', 'profile')}
        >
          <UserIcon />
          <span>Profile</span>
        </button>
        <button
          type="button"
          className={`v-sidebar__entry${navItem === 'settings' ? ' v-sidebar__entry--active' : ''}`}
          aria-current={navItem === 'settings' ? 'page' : undefined}
          data-tour="nav-settings"
          onClick={() => openEntry('settings', 'settings')}
        >
          <SettingsIcon />
          <span>Settings</span>
        </button>
        {signedIn ? (
          <button
            type="button"
            className="v-sidebar__entry v-sidebar__logout"
            onClick={() => window.dispatchEvent(new Event(logoutEvent))}
          >
            <LogoutIcon />
            <span>Logout</span>
          </button>
        ) : (
          <button
            type="button"
            className="v-sidebar__entry v-sidebar__login"
            onClick={() => raise(navigateEvent, { page: 'login' })}
          >
            <LoginIcon />
            <span>Login</span>
          </button>
        )}
      </div>
    </aside>
  );
}
