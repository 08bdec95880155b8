import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { BrokerBadge, UpiBadge } from './Badges';

describe('badges', () => {
  it('draw our own monogram, never a picture from elsewhere, and announce the participant', () => {
    const { container } = render(<BrokerBadge dpId="1208160012345678" showName separator=" - " />);
    expect(container.querySelector('img')).toBeNull();
    const badge = screen.getByTestId('broker-badge');
    expect(badge).toHaveAttribute('tabindex', '0');
    expect(badge.getAttribute('aria-label')).toMatch(/^Zerodha\. Legal Name: ZERODHA BROKING LIMITED\./);
    expect(badge).toHaveTextContent('Z - Zerodha');
  });

  it('draw nothing for what the catalogues do not recognise', () => {
    const { container } = render(
      <>
        <BrokerBadge dpId="IN12345" />
        <UpiBadge upiId="ravi@" />
        <UpiBadge upiId="ravi@nobank" />
      </>,
    );
    expect(container).toBeEmptyDOMElement();
  });

  it('name the UPI app in the tooltip', () => {
    render(<UpiBadge upiId="ravi@okicici" />);
    expect(screen.getByTestId('upi-badge')).toHaveAttribute('title', 'Google Pay');
  });
});
