// Icons of the administrator pages (24 × 24 line drawings in the current text colour).
import { LineIcon } from '../../core/widgets';

export const BackIcon = () => (
  <LineIcon size={20}>
    <path d="M19 12H5M11 18l-6-6 6-6" />
  </LineIcon>
);

export const AndroidIcon = () => (
  <LineIcon size={26}>
    <path d="M5 11a7 7 0 0 1 14 0v1H5z" />
    <path d="M5 12h14v5a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2z" />
    <path d="M8 4.5 9.5 6.5M16 4.5l-1.5 2" />
    <circle cx="9.5" cy="8.75" r=".5" />
    <circle cx="14.5" cy="8.75" r=".5" />
  </LineIcon>
);

export const AppleIcon = () => (
  <LineIcon size={26}>
    <path d="M16.5 13.5c0 3-2 6-3.5 6-1 0-1.5-.5-2.5-.5s-1.5.5-2.5.5C6.5 19.5 4.5 16 4.5 13c0-3 2-4.5 3.75-4.5 1.25 0 2 .75 2.75.75s1.5-.75 3-.75c1 0 2.25.5 3 1.5-1 .75-1.5 1.75-1.5 3.5z" />
    <path d="M12 6c0-1.5 1-3 2.5-3.5" />
  </LineIcon>
);

export const SyncIcon = ({ spinning = false }: { spinning?: boolean }) => (
  <LineIcon size={16} className={spinning ? 'v-ipo-admin__spin' : undefined}>
    <path d="M20 12a8 8 0 0 1-14.3 4.9M4 12a8 8 0 0 1 14.3-4.9" />
    <path d="M18.5 3v4.2h-4.2M5.5 21v-4.2h4.2" />
  </LineIcon>
);
