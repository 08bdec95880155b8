// Page props for rendering a sign-in page alone in tests.
import { vi } from 'vitest';
import type { PageProps } from '../../core/frame';

export function pageProps(overrides: Partial<PageProps> = {}): PageProps {
  return {
    page: 'login',
    navItem: 'login',
    ipo: null,
    accountId: null,
    account: null,
    targetUserId: null,
    targetUserLabel: '',
    bid: null,
    bidId: null,
    mobile: '',
    onBack: vi.fn(),
    onApply: vi.fn(),
    onEditAccount: vi.fn(),
    onCodeSent: vi.fn(),
    onChangeNumber: vi.fn(),
    onSignedIn: vi.fn(),
    ...overrides,
  };
}
