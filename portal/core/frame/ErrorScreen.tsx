// Replaces the whole portal when drawing fails, so the user is never left with a blank or half-drawn window.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { logger } from '../api/log';

const log = logger('Frame');

interface State {
  failed: boolean;
}

export class ErrorScreen extends Component<{ children: ReactNode }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    log.error('Render failure:', error instanceof Error ? error.message : String(error), info.componentStack ?? '');
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="v-error-screen" role="alert">
        <h1>Something went wrong</h1>
        <p>Please reload the page to continue. If this keeps happening, contact support.</p>
        <button type="button" className="v-frame-button v-frame-button--primary" onClick={() => window.location.reload()}>
          Reload page
        </button>
      </div>
    );
  }
}
