// The frame every administrator page shares: the administrator check when the page opens, the back arrow and
// the heading. The check only shapes the screen; the service refuses every administrator request on its own.
import { type ReactNode, useState } from 'react';
import { isAdmin } from '../../core/api';
import { Button } from '../../core/widgets';
import { BackIcon } from './icons';
import '../admin.css';

export interface AdminPageProps {
  heading: ReactNode;
  /** Buttons at the right of the heading. */
  actions?: ReactNode;
  onBack: () => void;
  children: ReactNode;
}

export function AdminPage({ heading, actions, onBack, children }: AdminPageProps) {
  const [allowed] = useState(() => isAdmin());
  if (!allowed) {
    return (
      <div className="v-admin v-admin--denied">
        <p className="v-admin__denied">You do not have permission to access this page.</p>
        <Button variant="secondary" size="medium" onClick={onBack}>
          Back
        </Button>
      </div>
    );
  }
  return (
    <div className="v-admin">
      <header className="v-admin__head">
        <button type="button" className="v-admin__back" aria-label="Back" onClick={onBack}>
          <BackIcon />
        </button>
        <h1 className="v-admin__title">{heading}</h1>
        {actions ? <div className="v-admin__actions">{actions}</div> : null}
      </header>
      {children}
    </div>
  );
}
